#include "window_position_sync.h"

#include <QCoreApplication>
#include <QEvent>
#include <QWidget>
#include <QWindow>
#include <QX11Info>

#include <xcb/xcb.h>

#include <cstdlib>

WindowPositionSync::WindowPositionSync(QObject *parent) : QObject(parent) {
    QCoreApplication::instance()->installEventFilter(this);
}

WindowPositionSync::~WindowPositionSync() {
    QCoreApplication::instance()->removeEventFilter(this);
}

std::optional<QPoint> WindowPositionSync::ServerPosition(const QWindow &window) {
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
    if (!window->isTopLevel() || !window->isExposed()) {
        return false;
    }
    QWidget *widget = QWidget::find(window->winId());
    if (widget == nullptr || !widget->isWindow()) {
        return false;
    }
    const std::optional<QPoint> server = ServerPosition(*window);
    if (server && *server != widget->geometry().topLeft()) {
        widget->move(widget->pos() + (*server - widget->geometry().topLeft()));
    }
    return false;
}
