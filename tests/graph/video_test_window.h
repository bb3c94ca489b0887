// A real top-level window for playback tests: it registers a video sink for
// its native window handle, so the renderer draws into it as into the
// player's video view. Each frame is kept (or copied) on the renderer's
// thread as the view keeps it, passed on to a second sink (a recording one)
// and painted on the GUI thread.
#ifndef TAVELLO_TESTS_GRAPH_VIDEO_TEST_WINDOW_H
#define TAVELLO_TESTS_GRAPH_VIDEO_TEST_WINDOW_H

#include "video_frame_surface.h"
#include "video_sink.h"

#include <QWidget>

#include <atomic>
#include <cstdint>

namespace tavello::test {

class VideoTestWindow : public QWidget {
public:
    // The window gets its native handle at once; frames go on to forward.
    VideoTestWindow(int width, int height, dshow::VideoSink &forward);
    ~VideoTestWindow() override;

    OAHWND Handle() const { return handle_; }
    // How many frames have arrived so far.
    uint64_t FramesArrived() const { return arrived_; }
    // How many had arrived when the last paint began (GUI thread): that
    // paint drew the latest of them.
    uint64_t FramesPainted() const { return painted_; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    OAHWND handle_;
    std::atomic<uint64_t> arrived_{0};
    uint64_t painted_ = 0;
    dshow::VideoFrameSurface surface_;
};

} // namespace tavello::test

#endif
