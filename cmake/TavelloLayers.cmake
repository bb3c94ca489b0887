# The layers of the program's libraries, bottom to top: the platform
# stand-ins, the receiver's libraries, then the user interface. A library
# links only libraries of the layers below its own, and has only their
# folders on its include path: a lower module that must reach a higher one
# at run time calls a handler the higher one registered at start-up. The
# test build_layers (tests/layers) checks the target graph against this
# order.
# See docs/decisions/0019-receiver-reaches-upwards-by-registration.md.
set(TAVELLO_LAYERS
    "platform_os"
    "platform_usb platform_dshow"
    "platform_desktop platform_video_surface offscreen_screen_leak"
    "runtime"
    "mpegts stick_db"
    "stick_link"
    "cistack"
    "ciresource"
    "stick_app"
    "play_caption"
    "play"
    "si graph"
    "stick_startup"
    "receiver"
    "app"
    "widgets"
    "views"
    "mainwindow")

# Libraries that hold a program's start: they build on every layer and on
# the stand-ins, and only programs link them.
set(TAVELLO_PROGRAM_STARTS player_start)

# Stand-ins for what lies outside the program on the original platform (the
# stick's firmware, the codec vendor's filters): they build on the layers up
# to this one, and only programs link them.
set(TAVELLO_STANDINS virtualstick platform_dshow_filters)
set(TAVELLO_STANDINS_TOP_LAYER "mpegts stick_db")

# Folders whose libraries must all have a place above.
set(TAVELLO_LAYERED_FOLDERS
    Src graph receiver platform virtualstick app widgets views mainwindow)
