#!/bin/sh
# Runs a program on an Xvfb display of its own:
#   on_virtual_display.sh [--screen WxHxD] program [argument...]
# The screen is 1920x1080x24 unless --screen or TAVELLO_XVFB_SCREEN names
# another. The server picks a free display number itself and reports it
# once it accepts connections, so programs started side by side never
# share or race for a display (xvfb-run -a picks a number before its
# server holds it). Without Xvfb the program runs as it is (its window
# tests then skip). Listing googletest's tests needs no display.
#
# There is no D-Bus session bus: Qt's accessibility bridge would otherwise
# have libdbus fork to launch one, and that child of the many-threaded test
# can hang on the sanitizer allocator's lock. The server never resets: a
# reset follows each departure of its last client, and a client that
# connects meanwhile is refused. It listens on its local socket only.
screen=${TAVELLO_XVFB_SCREEN:-1920x1080x24}
if [ "$1" = "--screen" ]; then
    screen=$2
    shift 2
fi
case " $* " in
*" --gtest_list_tests "*) exec "$@" ;;
esac
if ! command -v Xvfb >/dev/null 2>&1; then
    exec "$@"
fi

folder=$(mktemp -d "${TMPDIR:-/tmp}/tavello-xvfb.XXXXXX") || exit 1
server=
finish() {
    if [ -n "$server" ]; then
        kill "$server" 2>/dev/null
        wait "$server" 2>/dev/null
    fi
    rm -rf "$folder"
}
trap 'finish; exit 143' TERM
trap 'finish; exit 130' INT
mkfifo "$folder/display" || { finish; exit 1; }
Xvfb -displayfd 3 -screen 0 "$screen" -noreset -nolisten tcp \
    3>"$folder/display" 2>"$folder/server.log" &
server=$!
display=
read -r display <"$folder/display"
if [ -z "$display" ]; then
    echo "on_virtual_display: Xvfb did not start:" >&2
    cat "$folder/server.log" >&2
    finish
    exit 1
fi
DISPLAY=":$display" DBUS_SESSION_BUS_ADDRESS=disabled: XAUTHORITY=/dev/null "$@"
status=$?
finish
exit $status
