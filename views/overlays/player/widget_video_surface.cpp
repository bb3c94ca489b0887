/*
 * Drives a video surface from the events of a widget it does not subclass. A window handle change
 * registers the sink anew, a resize passes on the size, and a paint draws the latest frame. New
 * frames come back as queued repaint requests.
 */
#include "widget_video_surface.h"

#include <QEvent>
#include <QMetaObject>
#include <QPainter>
#include <QWidget>

WidgetVideoSurface::WidgetVideoSurface(QWidget *widget)
    : QObject(widget), widget_(widget),
      surface_([this](const tavello::dshow::VideoFrame &) { RepaintSoon(); },
               [this] { RepaintSoon(); }) {
    widget_->installEventFilter(this);
    // internalWinId() creates no native window, unlike winId(); without one, the WinIdChange event
    // does the attaching later.
    if (widget_->internalWinId() != 0) {
        AttachToWindow();
    }
}

WidgetVideoSurface::~WidgetVideoSurface() {
    surface_.Detach();
}

void WidgetVideoSurface::RepaintSoon() {
    // Queued to the widget's thread, since widgets may be updated there alone.
    QMetaObject::invokeMethod(
        this, [this] { widget_->update(); }, Qt::QueuedConnection);
}

void WidgetVideoSurface::AttachToWindow() {
    surface_.Detach();
    surface_.SetClientSize(widget_->width(), widget_->height());
    surface_.Attach(static_cast<OAHWND>(widget_->internalWinId()));
}

bool WidgetVideoSurface::eventFilter(QObject *watched, QEvent *event) {
    if (watched != widget_) {
        return false;
    }
    switch (event->type()) {
    case QEvent::WinIdChange:
        AttachToWindow();
        return false;
    case QEvent::Resize:
        surface_.SetClientSize(widget_->width(), widget_->height());
        return false;
    case QEvent::Paint: {
        // Painted here in place of the widget's own fill, inside its paint
        // event.
        QPainter painter(widget_);
        painter.fillRect(widget_->rect(), Qt::black);
        surface_.Draw(painter, 0, 0);
        // Stops the event here, so the widget's own paintEvent() does not run.
        return true;
    }
    default:
        return false;
    }
}
