// The recording video sink.
#include "recording_sink.h"

#include <cstring>

namespace tavello::test {

RecordingSink::RecordingSink(int width, int height, OAHWND window)
    : window_(window), width_(width), height_(height) {
    // A handle of 0 stands for no window. Registering comes after the members are set, since a
    // renderer may call the sink from then on.
    if (window_ != 0) {
        dshow::RegisterVideoSink(window_, this);
    }
}

RecordingSink::~RecordingSink() {
    Unregister();
}

// Runs without taking the mutex: it waits for a running Present, which needs that mutex to finish.
// Zeroing the handle makes a second call, from the base destructor, do nothing.
void RecordingSink::Unregister() {
    if (window_ != 0) {
        dshow::UnregisterVideoSink(window_);
        window_ = 0;
    }
}

void RecordingSink::Resize(int width, int height) {
    std::lock_guard<std::mutex> lock(mutex_);
    width_ = width;
    height_ = height;
}

void RecordingSink::ClientSize(int *width, int *height) {
    std::lock_guard<std::mutex> lock(mutex_);
    *width = width_;
    *height = height_;
}

void RecordingSink::Present(const dshow::VideoFrame &frame) {
    std::lock_guard<std::mutex> lock(mutex_);
    ++frames_;
    lastWidth_ = frame.width;
    lastHeight_ = frame.height;
    // Rows are packed to width * 4 bytes, dropping any padding the stride adds, so Pixel can index
    // by width alone.
    size_t rowBytes = static_cast<size_t>(frame.width) * 4;
    last_.resize(rowBytes * frame.height);
    for (int row = 0; row < frame.height; ++row) {
        std::memcpy(last_.data() + row * rowBytes,
                    frame.bgra + static_cast<size_t>(row) * frame.stride, rowBytes);
    }
}

void RecordingSink::Clear() {
    std::lock_guard<std::mutex> lock(mutex_);
    ++clears_;
}

size_t RecordingSink::Clears() {
    std::lock_guard<std::mutex> lock(mutex_);
    return clears_;
}

size_t RecordingSink::Frames() {
    std::lock_guard<std::mutex> lock(mutex_);
    return frames_;
}

// Needs a point inside the last picture, so one must have been presented. At width 320, (10, 2)
// starts at byte (2 * 320 + 10) * 4 = 2600.
std::array<uint8_t, 4> RecordingSink::Pixel(int x, int y) {
    std::lock_guard<std::mutex> lock(mutex_);
    const uint8_t *pixel = last_.data() + (static_cast<size_t>(y) * lastWidth_ + x) * 4;
    return {pixel[0], pixel[1], pixel[2], pixel[3]};
}

int RecordingSink::LastWidth() {
    std::lock_guard<std::mutex> lock(mutex_);
    return lastWidth_;
}

int RecordingSink::LastHeight() {
    std::lock_guard<std::mutex> lock(mutex_);
    return lastHeight_;
}

} // namespace tavello::test
