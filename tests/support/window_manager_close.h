// What a window manager sends when the user closes a window: the
// WM_DELETE_WINDOW client message, through a connection of its own to the
// X server (tests that use it link xcb and run under Xvfb).
#ifndef TAVELLO_TESTS_SUPPORT_WINDOW_MANAGER_CLOSE_H
#define TAVELLO_TESTS_SUPPORT_WINDOW_MANAGER_CLOSE_H

#include <QWidget>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>

namespace tavello::test {

inline xcb_atom_t InternAtom(xcb_connection_t *connection, const char *name) {
    xcb_intern_atom_reply_t *reply = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, static_cast<uint16_t>(std::strlen(name)), name),
        nullptr);
    const xcb_atom_t atom = reply != nullptr ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
    std::free(reply);
    return atom;
}

// Sends the close request to the window and returns once the server has
// carried out the send: closing the connection right after a flush may lose
// the request (the server can see the hang-up before it reads it), and the
// message then never reaches the program.
inline bool SendDeleteWindow(QWidget &window) {
    xcb_connection_t *connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(connection)) {
        xcb_disconnect(connection);
        return false;
    }
    xcb_client_message_event_t event;
    std::memset(&event, 0, sizeof event);
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = static_cast<xcb_window_t>(window.winId());
    event.type = InternAtom(connection, "WM_PROTOCOLS");
    event.data.data32[0] = InternAtom(connection, "WM_DELETE_WINDOW");
    event.data.data32[1] = XCB_CURRENT_TIME;
    xcb_generic_error_t *error = xcb_request_check(
        connection, xcb_send_event_checked(connection, 0, event.window, XCB_EVENT_MASK_NO_EVENT,
                                           reinterpret_cast<const char *>(&event)));
    const bool sent = error == nullptr;
    std::free(error);
    xcb_disconnect(connection);
    return sent;
}

} // namespace tavello::test

#endif
