/*
 * Forwards each frame on the thread that presents it, then queues a repaint for the GUI thread,
 * which draws the surface's picture over black.
 */
#include "video_test_window.h"

#include <QMetaObject>
#include <QPainter>
#include <QResizeEvent>

namespace tavello::test {

VideoTestWindow::VideoTestWindow(int width, int height, dshow::VideoSink &forward)
    : surface_([this, &forward](const dshow::VideoFrame &frame) {
          forward.Present(frame);
          ++arrived_;
          QMetaObject::invokeMethod(
              this, [this] { update(); }, Qt::QueuedConnection);
      }) {
    setWindowTitle("Video test window");
    setFixedSize(width, height);
    setAttribute(Qt::WA_OpaquePaintEvent);
    surface_.SetClientSize(width, height);
    // winId() creates the native window, and the client size is already set when Attach takes its
    // handle.
    handle_ = static_cast<OAHWND>(winId());
    surface_.Attach(handle_);
}

VideoTestWindow::~VideoTestWindow() {
    // No frame arrives once this returns.
    surface_.Detach();
}

void VideoTestWindow::paintEvent(QPaintEvent *) {
    // Taken before drawing, so a frame arriving during the paint is not counted as painted.
    painted_ = arrived_;
    QPainter painter(this);
    painter.fillRect(rect(), Qt::black);
    surface_.Draw(painter, 0, 0);
}

void VideoTestWindow::resizeEvent(QResizeEvent *event) {
    surface_.SetClientSize(event->size().width(), event->size().height());
    QWidget::resizeEvent(event);
}

} // namespace tavello::test
