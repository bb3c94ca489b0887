#!/bin/sh
# Runs a program on an Xvfb display of its own:
#   on_virtual_display.sh [--screen WxHxD] program [argument...]
# The screen is 1920x1080x24 unless --screen or TAVELLO_XVFB_SCREEN names
# another. With TAVELLO_WINDOW_MANAGER=openbox a window manager runs on the
# display (from before the program starts, the program waits until it
# manages the screen) as on a user's desktop. The server picks a free display number itself and reports it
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
# See docs/decisions/0022-an-x-server-per-test.md.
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
manager=
if [ -n "$TAVELLO_WINDOW_MANAGER" ]; then
    if ! command -v "$TAVELLO_WINDOW_MANAGER" >/dev/null 2>&1; then
        echo "on_virtual_display: no $TAVELLO_WINDOW_MANAGER" >&2
        finish
        exit 1
    fi
    DISPLAY=":$display" XAUTHORITY=/dev/null HOME="$folder" \
        "$TAVELLO_WINDOW_MANAGER" >"$folder/manager.log" 2>&1 &
    manager=$!
    # It manages the screen once the root names its check window.
    tries=0
    until DISPLAY=":$display" XAUTHORITY=/dev/null xprop -root _NET_SUPPORTING_WM_CHECK \
        2>/dev/null | grep -q 'window id'; do
        tries=$((tries + 1))
        if [ $tries -gt 300 ] || ! kill -0 "$manager" 2>/dev/null; then
            echo "on_virtual_display: $TAVELLO_WINDOW_MANAGER did not start:" >&2
            cat "$folder/manager.log" >&2
            kill "$manager" 2>/dev/null
            finish
            exit 1
        fi
        sleep 0.1
    done
fi
DISPLAY=":$display" DBUS_SESSION_BUS_ADDRESS=disabled: XAUTHORITY=/dev/null "$@"
status=$?
if [ -n "$manager" ]; then
    kill "$manager" 2>/dev/null
    wait "$manager" 2>/dev/null
fi
finish
exit $status
