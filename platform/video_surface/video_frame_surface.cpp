/*
 * Passes video frames from the thread that presents them to the one that paints, through a single
 * image under a mutex. Present replaces or refills that image, Draw and Covers read it, and Clear
 * drops it, so a frame not painted in time is simply overtaken by the next. The client size goes
 * the other way through two atomics, without the lock. Both callbacks run after the lock is
 * released, so they may call back into the surface.
 */
#include "video_frame_surface.h"

#include <QPainter>

#include <cstring>
#include <memory>
#include <utility>

namespace tavello::dshow {

// In memory a pixel is B, G, R, A: the bytes 11 22 33 FF form the word 0xFF332211 only on a
// little-endian machine.
static_assert(Q_BYTE_ORDER == Q_LITTLE_ENDIAN, "BGRA bytes are read as 0xAARRGGBB words");

VideoFrameSurface::VideoFrameSurface(std::function<void(const VideoFrame &)> frameArrived,
                                     std::function<void()> cleared)
    : frameArrived_(std::move(frameArrived)), cleared_(std::move(cleared)) {}

VideoFrameSurface::~VideoFrameSurface() {
    Detach();
}

void VideoFrameSurface::Attach(OAHWND window) {
    // Gives up an earlier window first; otherwise its registration would remain once window_ is
    // overwritten.
    Detach();
    window_ = window;
    attached_ = true;
    RegisterVideoSink(window_, this);
}

void VideoFrameSurface::Detach() {
    if (attached_) {
        UnregisterVideoSink(window_);
        attached_ = false;
    }
}

void VideoFrameSurface::SetClientSize(int width, int height) {
    width_ = width;
    height_ = height;
}

bool VideoFrameSurface::Draw(QPainter &painter, int x, int y) {
    // Held while painting, so that Present cannot overwrite copied pixels halfway through the
    // drawing.
    std::lock_guard<std::mutex> lock(mutex_);
    if (frame_.isNull()) {
        return false;
    }
    painter.drawImage(x, y, frame_);
    return true;
}

bool VideoFrameSurface::Covers(int width, int height) {
    std::lock_guard<std::mutex> lock(mutex_);
    return !frame_.isNull() && frame_.width() >= width && frame_.height() >= height;
}

void VideoFrameSurface::ClientSize(int *width, int *height) {
    *width = width_.load();
    *height = height_.load();
}

namespace {

// QImage calls this when the last image sharing the pixels goes; it gives up one share in them,
// not necessarily the last.
void ReleasePixels(void *owner) {
    delete static_cast<std::shared_ptr<const void> *>(owner);
}

// An image over the renderer's pixels, holding them until its last copy
// goes: read-only, so any writer gets pixels of its own.
QImage LentImage(const VideoFrame &frame) {
    return QImage(frame.bgra, frame.width, frame.height, frame.stride, QImage::Format_RGB32,
                  &ReleasePixels, new std::shared_ptr<const void>(frame.pixelsOwner));
}

} // namespace

void VideoFrameSurface::Present(const VideoFrame &frame) {
    if (frame.bgra == nullptr || frame.width <= 0 || frame.height <= 0) {
        return;
    }
    QImage previous; // let go of outside the lock
    if (frame.pixelsOwner) {
        QImage lent = LentImage(frame);
        std::lock_guard<std::mutex> lock(mutex_);
        previous = std::exchange(frame_, std::move(lent));
        framePixelsOwn_ = false;
    } else {
        std::lock_guard<std::mutex> lock(mutex_);
        // Lent pixels are not written to, so a copy after a lent frame, or one of another size,
        // starts with a new image.
        if (!framePixelsOwn_ || frame_.width() != frame.width || frame_.height() != frame.height) {
            previous =
                std::exchange(frame_, QImage(frame.width, frame.height, QImage::Format_RGB32));
            framePixelsOwn_ = true;
        }
        const size_t rowBytes = static_cast<size_t>(frame.width) * 4;
        // Copied row by row because stride may exceed the visible row: at width 720 a row takes
        // 2880 bytes, and padding may follow.
        for (int row = 0; row < frame.height; ++row) {
            std::memcpy(frame_.scanLine(row), frame.bgra + static_cast<size_t>(row) * frame.stride,
                        rowBytes);
        }
    }
    if (frameArrived_) {
        frameArrived_(frame);
    }
}

void VideoFrameSurface::Clear() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        frame_ = QImage();
        framePixelsOwn_ = false;
    }
    if (cleared_) {
        cleared_();
    }
}

} // namespace tavello::dshow
