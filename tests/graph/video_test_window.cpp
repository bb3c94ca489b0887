#include "video_test_window.h"

#include <QMetaObject>
#include <QPainter>
#include <QResizeEvent>

#include <cstring>

namespace tavello::test {

static_assert(Q_BYTE_ORDER == Q_LITTLE_ENDIAN, "BGRA bytes are read as 0xAARRGGBB words");

VideoTestWindow::VideoTestWindow(int width, int height, dshow::VideoSink &forward)
    : forward_(forward), width_(width), height_(height) {
    setWindowTitle("Video test window");
    setFixedSize(width, height);
    setAttribute(Qt::WA_OpaquePaintEvent);
    handle_ = static_cast<OAHWND>(winId());
    dshow::RegisterVideoSink(handle_, this);
}

VideoTestWindow::~VideoTestWindow() {
    // No frame arrives once this returns.
    dshow::UnregisterVideoSink(handle_);
}

void VideoTestWindow::ClientSize(int *width, int *height) {
    *width = width_.load();
    *height = height_.load();
}

void VideoTestWindow::Present(const dshow::VideoFrame &frame) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (frame_.width() != frame.width || frame_.height() != frame.height) {
            frame_ = QImage(frame.width, frame.height, QImage::Format_RGB32);
        }
        const size_t rowBytes = static_cast<size_t>(frame.width) * 4;
        for (int row = 0; row < frame.height; ++row) {
            std::memcpy(frame_.scanLine(row), frame.bgra + static_cast<size_t>(row) * frame.stride,
                        rowBytes);
        }
    }
    forward_.Present(frame);
    QMetaObject::invokeMethod(
        this, [this] { update(); }, Qt::QueuedConnection);
}

void VideoTestWindow::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.fillRect(rect(), Qt::black);
    std::lock_guard<std::mutex> lock(mutex_);
    if (!frame_.isNull()) {
        painter.drawImage(0, 0, frame_);
    }
}

void VideoTestWindow::resizeEvent(QResizeEvent *event) {
    width_ = event->size().width();
    height_ = event->size().height();
    QWidget::resizeEvent(event);
}

} // namespace tavello::test
