#include "top_level_move.h"

#include <QPoint>
#include <QWidget>
#include <QWindow>
#include <QX11Info>

#include <xcb/xcb.h>

#include <cstdint>

namespace {

// Asks the server to put the window's top-left corner at to (the window
// manager, when one runs, carries it out and announces it as it announces
// Qt's own requests).
void RequestPosition(const QWidget &window, const QPoint &to) {
    xcb_connection_t *connection = QX11Info::connection();
    const std::int32_t position[] = {to.x(), to.y()};
    xcb_configure_window(connection, static_cast<xcb_window_t>(window.internalWinId()),
                         XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y,
                         reinterpret_cast<const std::uint32_t *>(position));
    xcb_flush(connection);
}

} // namespace

void MoveTopLevel(QWidget &window, const QPoint &to) {
    const QWindow *native = window.windowHandle();
    const bool onServer = QX11Info::isPlatformX11() && window.isWindow() && window.isVisible() &&
                          native != nullptr && native->handle() != nullptr;
    // Qt asks the server only when both the widget and its native window
    // hold another position.
    const bool qtAsks = window.pos() != to && (native == nullptr || native->position() != to);
    window.move(to);
    if (onServer && !qtAsks) {
        RequestPosition(window, to);
    }
}
