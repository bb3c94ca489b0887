# The layers of the receiver's libraries, bottom to top. A library links only
# libraries of the layers below its own: a lower module that must reach a
# higher one at run time calls a handler the higher one registered at
# start-up. The platform stand-ins sit at the bottom. The test build_layers
# (tests/layers) checks the target graph against this order.
# See docs/decisions/0019-receiver-reaches-upwards-by-registration.md.
set(TAVELLO_LAYERS
    "platform_os"
    "platform_usb platform_dshow"
    "platform_desktop platform_video_surface"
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
    "receiver")

# Stand-ins for what lies outside the program on the original platform (the
# stick's firmware, the codec vendor's filters): they build on the layers up
# to this one, and only programs link them.
set(TAVELLO_STANDINS virtualstick platform_dshow_filters)
set(TAVELLO_STANDINS_TOP_LAYER "mpegts stick_db")

# Folders whose libraries must all have a place above.
set(TAVELLO_LAYERED_FOLDERS Src graph receiver platform virtualstick)
