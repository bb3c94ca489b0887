// The video sink of a Qt window: the renderer asks it for the window's
// client size and presents frames to it on the renderer's thread; it keeps
// each frame whose pixels the renderer lends (copies any other) under a
// mutex, and the window paints the latest frame on the GUI thread. The window reports its size
// (SetClientSize) from its resize handler and schedules its repaint from frameArrived.
#ifndef TAVELLO_PLATFORM_VIDEO_SURFACE_VIDEO_FRAME_SURFACE_H
#define TAVELLO_PLATFORM_VIDEO_SURFACE_VIDEO_FRAME_SURFACE_H

#include "video_sink.h"

#include <QImage>

#include <atomic>
#include <functional>
#include <mutex>

class QPainter;

namespace tavello::dshow {

class VideoFrameSurface : public VideoSink {
public:
    // frameArrived runs on the renderer's thread after each frame, with the
    // presented frame (valid during the call only), and cleared after the
    // latest frame was dropped (Clear); neither may wait for the GUI thread.
    explicit VideoFrameSurface(std::function<void(const VideoFrame &)> frameArrived,
                               std::function<void()> cleared = nullptr);
    ~VideoFrameSurface() override;
    VideoFrameSurface(const VideoFrameSurface &) = delete;
    VideoFrameSurface &operator=(const VideoFrameSurface &) = delete;

    // Registers the surface as the window's sink.
    void Attach(OAHWND window);
    // Unregisters it; once this returns no frame arrives any more. Nothing
    // when it is not attached.
    void Detach();

    // GUI thread.
    void SetClientSize(int width, int height);
    // Draws the latest frame with its top left corner at (x, y); false,
    // drawing nothing, before the first frame and after a Clear.
    bool Draw(QPainter &painter, int x, int y);
    // Whether the latest frame drawn at (0, 0) covers a width x height area
    // (it is opaque): false before the first frame and after a Clear.
    bool Covers(int width, int height);

    // Renderer's thread.
    void ClientSize(int *width, int *height) override;
    void Present(const VideoFrame &frame) override;
    void Clear() override;

private:
    std::function<void(const VideoFrame &)> frameArrived_;
    std::function<void()> cleared_;
    OAHWND window_ = 0;
    bool attached_ = false;
    std::atomic<int> width_{0};
    std::atomic<int> height_{0};
    std::mutex mutex_;
    QImage frame_;
    // frame_ has pixels of its own (a copy), which the next copy reuses.
    bool framePixelsOwn_ = false;
};

} // namespace tavello::dshow

#endif
