// Registers the caption drawing callbacks the way the user interface's
// controller does (copying the rectangle, the PNG bytes or the teletext
// bitmap during the call) and records what arrives, with the clock's time of
// arrival. Teletext bitmaps land in a 492 x 500 page view: a bitmap at y 0
// goes to the header rows at its x, any other one at its rows; fill boxes
// paint the header rows.
#ifndef TAVELLO_TESTS_PLAY_RECORDING_CONTROLLER_H
#define TAVELLO_TESTS_PLAY_RECORDING_CONTROLLER_H

#include "play/caption_osd_callbacks.h"
#include "streamkit/section_builder.h"
#include "teletext_page_text.h"

#include <chrono>
#include <functional>
#include <mutex>
#include <vector>

namespace tavello::test {

using namespace tavello::streamkit;

struct ShownImage {
    Bytes png;
    uint16_t displayWidth;
    uint16_t displayHeight;
    uint16_t x;
    uint16_t y;
    uint32_t value;
    uint64_t atMs;
};

struct ClearedBox {
    Rect_T rect;
    uint64_t atMs;
};

// A teletext bitmap as it arrived.
struct DrawnBitmap {
    uint16_t x;
    uint16_t y;
    uint32_t width;
    uint32_t height;
};

struct FilledBox {
    Rect_T rect;
    uint32_t colour;
};

struct OsdCounts {
    int show = 0;
    int hide = 0;
    int open = 0;
    int close = 0;
};

class RecordingController {
public:
    // The one controller of the process; it is never destroyed, as caption
    // tasks may still call it while the process ends.
    static RecordingController &Instance();

    // Registers every callback with this controller as context.
    void Register();
    void Clear();

    std::vector<ShownImage> Images() const;
    std::vector<ClearedBox> Boxes() const;
    TeletextPlanes Planes() const;
    std::vector<DrawnBitmap> Bitmaps() const;
    std::vector<FilledBox> Fills() const;
    OsdCounts Counts() const;
    // Waits (real time) until at least count images arrived.
    bool WaitForImages(size_t count,
                       std::chrono::milliseconds timeout = std::chrono::seconds(10)) const;
    // Runs on the caption task with each image before it is recorded.
    void OnImage(std::function<void(const ShownImage &)> check);

private:
    template <typename T> T Locked(const T &member) const {
        std::lock_guard<std::mutex> lock(mutex_);
        return member;
    }

    static void Show(void *context);
    static void Hide(void *context);
    static void Open(void *context);
    static void Close(void *context);
    static int TransparentBox(void *context, const Rect_T *rect);
    static void FillBox(void *context, const Rect_T *rect, uint32_t colour);
    static void DrawBitmap(void *context, uint16_t displayWidth, uint16_t displayHeight, uint16_t x,
                           uint16_t y, const Bitmap_T *bitmap);
    static void DrawSubtitleBmp(void *context, uint16_t displayWidth, uint16_t displayHeight,
                                uint16_t x, uint16_t y, uint32_t size, uint32_t value,
                                const uint8_t *image);

    mutable std::mutex mutex_;
    std::vector<ShownImage> images_;
    std::vector<ClearedBox> boxes_;
    OsdCounts counts_;
    TeletextPlanes planes_;
    std::vector<DrawnBitmap> bitmaps_;
    std::vector<FilledBox> fills_;
    std::function<void(const ShownImage &)> check_;
};

} // namespace tavello::test

#endif
