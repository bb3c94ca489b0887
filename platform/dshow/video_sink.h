// Where video renderers draw: a window handle (a Qt WId) maps to a sink
// that the window's owner registers. The renderer asks the registry for the
// window's client size and presents finished frames to it; without a sink a
// frame goes nowhere.
// See docs/decisions/0028-renderer-lends-its-frames.md.
#ifndef TAVELLO_DSHOW_VIDEO_SINK_H
#define TAVELLO_DSHOW_VIDEO_SINK_H

#include "com_types.h"

#include <memory>

namespace tavello::dshow {

// A frame in 32-bit BGRA at the size the renderer scaled it to; valid only
// during the call, unless the renderer lends its pixels (pixelsOwner).
struct VideoFrame {
    const uint8_t *bgra;
    int width;
    int height;
    int stride; // bytes per row
    REFERENCE_TIME streamTime;
    // When set, the pixels stay as they are for as long as a copy of this
    // lives (on any thread): a sink may keep the copy instead of copying
    // the pixels, and lets it go once it shows another frame.
    std::shared_ptr<const void> pixelsOwner = nullptr;
};

class VideoSink {
public:
    virtual ~VideoSink() = default;
    // The client area of the window, in pixels.
    virtual void ClientSize(int *width, int *height) = 0;
    // Called on the renderer's thread; copies (or keeps, see pixelsOwner)
    // what it needs and returns at once (it must not wait for the GUI
    // thread).
    virtual void Present(const VideoFrame &frame) = 0;
    // The renderer lost its picture source (the service has no video, or
    // the next one's decoder is not connected yet): a sink that keeps the
    // last frame for its window drops it, so the window shows no picture
    // rather than an old one. Same thread rules as Present.
    virtual void Clear() {}
};

// Registers (or replaces) the sink of a window; the caller keeps it alive
// until it unregisters it.
void RegisterVideoSink(OAHWND window, VideoSink *sink);
// Removes the window's sink; returns once no call into it is running.
void UnregisterVideoSink(OAHWND window);
// The window's client size; false (0 x 0) without a sink.
bool VideoSinkClientSize(OAHWND window, int *width, int *height);
// Presents a frame to the window's sink; false without a sink.
bool PresentVideoFrame(OAHWND window, const VideoFrame &frame);
// Tells the window's sink that no picture is shown any more; false without
// a sink.
bool ClearVideoWindow(OAHWND window);

// Tests and benchmarks watch the frames presented to windows: the observer
// runs on the renderer's thread after the window's sink took the frame,
// under the registry lock, so it must return at once. Null removes it.
using PresentationObserver = void (*)(void *context, OAHWND window, const VideoFrame &frame);
void SetPresentationObserver(PresentationObserver observer, void *context);

} // namespace tavello::dshow

#endif
