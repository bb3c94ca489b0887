#!/bin/sh
# Runs a test program on an Xvfb display of its own when xvfb-run is
# installed; otherwise as it is (its window tests then skip). The screen is
# 1920x1080x24 unless TAVELLO_XVFB_SCREEN names another. Listing the
# tests needs no display. There is no D-Bus session bus: Qt's accessibility
# bridge would otherwise have libdbus fork to launch one, and that child of
# the many-threaded test can hang on the sanitizer allocator's lock. The
# server never resets: a reset follows each departure of its last client,
# and a client that connects meanwhile is refused.
case " $* " in
*" --gtest_list_tests "*) exec "$@" ;;
esac
if command -v xvfb-run >/dev/null 2>&1; then
    DBUS_SESSION_BUS_ADDRESS=disabled: exec xvfb-run -a \
        -s "-screen 0 ${TAVELLO_XVFB_SCREEN:-1920x1080x24} -noreset" "$@"
fi
exec "$@"
