// A window's video sink for tests: a client size the test can change, and a
// record of the pictures presented to it.
#ifndef TAVELLO_TESTS_DSHOW_RECORDING_SINK_H
#define TAVELLO_TESTS_DSHOW_RECORDING_SINK_H

#include "video_sink.h"

#include <array>
#include <mutex>
#include <vector>

namespace tavello::test {

class RecordingSink : public dshow::VideoSink {
public:
    // Registered for the window while it lives, when one is given.
    RecordingSink(int width, int height, OAHWND window = 0);
    ~RecordingSink() override;
    RecordingSink(const RecordingSink &) = delete;
    RecordingSink &operator=(const RecordingSink &) = delete;

    void Resize(int width, int height);
    void ClientSize(int *width, int *height) override;
    void Present(const dshow::VideoFrame &frame) override;
    void Clear() override;

    size_t Frames();
    // How often the renderer told the window it shows no picture any more.
    size_t Clears();
    // BGRA of the last picture at (x, y).
    std::array<uint8_t, 4> Pixel(int x, int y);
    int LastWidth();
    int LastHeight();

protected:
    // Takes the sink out of the window's registry, waiting for a picture
    // being presented. A derived sink calls it first in its destructor:
    // its own members go before this class's destructor would take it out,
    // and a renderer may present until then.
    void Unregister();

private:
    OAHWND window_;
    std::mutex mutex_;
    int width_;
    int height_;
    size_t frames_ = 0;
    size_t clears_ = 0;
    std::vector<uint8_t> last_;
    int lastWidth_ = 0;
    int lastHeight_ = 0;
};

} // namespace tavello::test

#endif
