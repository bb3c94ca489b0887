/*
 * An application-wide event filter compares, at the exposure of a top-level window, Qt's position
 * with the one the server reports. Where they differ, a notice carrying the server's rectangle is
 * sent to the window, and Qt takes it up later as an ordinary X event. The object keeps no state
 * of its own, so each exposure is judged afresh.
 */
#include "window_position_sync.h"

#include <QCoreApplication>
#include <QEvent>
#include <QWindow>
#include <QX11Info>

#include <xcb/xcb.h>

#include <cstdlib>

namespace {

// Tells Qt, through the server, the window's rectangle as the server has it,
// with the notice a window manager sends when it moves a window. The server
// is held meanwhile: a notice of the window manager's that came between the
// question and the announcement would be overtaken by the older rectangle.
void AnnounceServerRectangle(const QWindow &window) {
    xcb_connection_t *connection = QX11Info::connection();
    const auto id = static_cast<xcb_window_t>(window.winId());
    xcb_grab_server(connection);
    // Both requests go out before either reply is awaited, which keeps the time the server is held
    // short. The window's own (0, 0), translated to the root, is its top-left corner on the
    // screen.
    const xcb_translate_coordinates_cookie_t origin = xcb_translate_coordinates(
        connection, id, static_cast<xcb_window_t>(QX11Info::appRootWindow()), 0, 0);
    const xcb_get_geometry_cookie_t size = xcb_get_geometry(connection, id);
    xcb_translate_coordinates_reply_t *originReply =
        xcb_translate_coordinates_reply(connection, origin, nullptr);
    xcb_get_geometry_reply_t *sizeReply = xcb_get_geometry_reply(connection, size, nullptr);
    if (originReply != nullptr && sizeReply != nullptr) {
        xcb_configure_notify_event_t notice{};
        notice.response_type = XCB_CONFIGURE_NOTIFY;
        notice.event = id;
        notice.window = id;
        notice.x = originReply->dst_x;
        notice.y = originReply->dst_y;
        notice.width = sizeReply->width;
        notice.height = sizeReply->height;
        notice.border_width = sizeReply->border_width;
        xcb_send_event(connection, 0, id, XCB_EVENT_MASK_STRUCTURE_NOTIFY,
                       reinterpret_cast<const char *>(&notice));
    }
    std::free(originReply);
    std::free(sizeReply);
    xcb_ungrab_server(connection);
    // The ungrab is only queued until flushed; left in the buffer, it would keep other clients
    // locked out.
    xcb_flush(connection);
}

} // namespace

WindowPositionSync::WindowPositionSync(QObject *parent) : QObject(parent) {
    // The application object must exist here and still in the destructor, as both use it
    // unchecked.
    QCoreApplication::instance()->installEventFilter(this);
}

WindowPositionSync::~WindowPositionSync() {
    QCoreApplication::instance()->removeEventFilter(this);
}

std::optional<QPoint> WindowPositionSync::ServerPosition(const QWindow &window) {
    // winId() would create a platform window where none exists yet, so such a window is turned
    // away first.
    if (!QX11Info::isPlatformX11() || window.handle() == nullptr) {
        return std::nullopt;
    }
    xcb_connection_t *connection = QX11Info::connection();
    xcb_translate_coordinates_reply_t *reply = xcb_translate_coordinates_reply(
        connection,
        xcb_translate_coordinates(connection, static_cast<xcb_window_t>(window.winId()),
                                  static_cast<xcb_window_t>(QX11Info::appRootWindow()), 0, 0),
        nullptr);
    if (reply == nullptr) {
        return std::nullopt;
    }
    const QPoint position(reply->dst_x, reply->dst_y);
    std::free(reply);
    return position;
}

bool WindowPositionSync::eventFilter(QObject *watched, QEvent *event) {
    if (event->type() != QEvent::Expose || !watched->isWindowType()) {
        return false;
    }
    auto *window = static_cast<QWindow *>(watched);
    // Expose also arrives when a window gets hidden; isExposed() is false then.
    if (!window->isTopLevel() || !window->isExposed()) {
        return false;
    }
    const std::optional<QPoint> server = ServerPosition(*window);
    // With the server at (300, 200) and Qt at (0, 0) the notice goes out; where both agree,
    // nothing is sent.
    if (server && *server != window->geometry().topLeft()) {
        AnnounceServerRectangle(*window);
    }
    return false;
}
