// Places time-stamped samples on a renderer's time axis. Samples keep the
// times the demultiplexer gave them, so sound and picture stay together;
// when a sample lies far from where the renderer is (a discontinuity the
// upstream could not bridge, a clock that started late), the axis is moved
// so that the sample is due now.
#ifndef TAVELLO_DSHOW_FILTERS_TIME_ANCHOR_H
#define TAVELLO_DSHOW_FILTERS_TIME_ANCHOR_H

#include <cstdint>

namespace tavello::filters {

class TimeAnchor {
public:
    // 100 ns units.
    static constexpr int64_t kSecond = 10000000;
    // A sample marked as a discontinuity further than this from now moves
    // the axis.
    static constexpr int64_t kDiscontinuityWindow = kSecond;
    // Any other sample moves it when it is this late or this early.
    static constexpr int64_t kMaxLate = kSecond;
    static constexpr int64_t kMaxEarly = 3 * kSecond;

    // When the sample with time stamp `time` is due, in the renderer's
    // time; `now` is the renderer's present time.
    int64_t Place(int64_t time, bool discontinuity, int64_t now);
    // Back to the samples' own times (a new run).
    void Reset() { offset_ = 0; }
    int64_t Offset() const { return offset_; }

private:
    int64_t offset_ = 0;
};

} // namespace tavello::filters

#endif
