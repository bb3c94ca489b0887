/*
 * Asks the X server over Qt's own connection, one blocking round trip after another: first for the
 * atom, then for the property on the root window, then for the same property on the window named
 * there. On X11 a missing answer ends in false, and nothing is cached between calls.
 */
#include "window_manager_presence.h"

#include <QX11Info>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>

namespace {

xcb_atom_t CheckAtom(xcb_connection_t *connection) {
    static const char kName[] = "_NET_SUPPORTING_WM_CHECK";
    xcb_intern_atom_reply_t *reply = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 1, sizeof kName - 1, kName), nullptr);
    const xcb_atom_t atom = reply != nullptr ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
    std::free(reply);
    return atom;
}

// The window that window's check property names; none when it names none.
xcb_window_t NamedCheckWindow(xcb_connection_t *connection, xcb_window_t window, xcb_atom_t check) {
    xcb_get_property_reply_t *reply = xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, window, check, XCB_ATOM_WINDOW, 0, 1), nullptr);
    xcb_window_t named = XCB_WINDOW_NONE;
    // A missing property is answered with format 0 and no value; the copy needs exactly one 32-bit
    // id.
    if (reply != nullptr && reply->format == 32 &&
        xcb_get_property_value_length(reply) == sizeof named) {
        std::memcpy(&named, xcb_get_property_value(reply), sizeof named);
    }
    std::free(reply);
    return named;
}

} // namespace

bool WindowManagerRuns() {
    if (!QX11Info::isPlatformX11()) {
        return true;
    }
    xcb_connection_t *connection = QX11Info::connection();
    const xcb_atom_t check = CheckAtom(connection);
    if (check == XCB_ATOM_NONE) {
        return false;
    }
    const xcb_window_t named =
        NamedCheckWindow(connection, static_cast<xcb_window_t>(QX11Info::appRootWindow()), check);
    // If the named window is gone, the second query yields none and the comparison fails.
    return named != XCB_WINDOW_NONE && NamedCheckWindow(connection, named, check) == named;
}
