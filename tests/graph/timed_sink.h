// A recording video sink that also notes, per frame, the time of the graph
// clock it was told to watch, and how late frames came by that clock.
#ifndef TAVELLO_TESTS_GRAPH_TIMED_SINK_H
#define TAVELLO_TESTS_GRAPH_TIMED_SINK_H

#include "recording_sink.h"

#include "com_ptr.h"
#include "graph_interfaces.h"

#include <mutex>
#include <vector>

namespace tavello::test {

inline constexpr REFERENCE_TIME kMs = 10000; // 100 ns units

// A frame as presented: its time stamp and the graph clock's time then.
struct Presented {
    REFERENCE_TIME streamTime;
    REFERENCE_TIME clockTime;
};

class TimedSink : public RecordingSink {
public:
    // Registered for the window while it lives, when one is given.
    TimedSink(int width, int height, OAHWND window) : RecordingSink(width, height, window) {}
    ~TimedSink() override { Unregister(); }

    void Present(const dshow::VideoFrame &frame) override;
    // Starts a new record against the clock.
    void Watch(ComPtr<IReferenceClock> clock);
    std::vector<Presented> Record();

private:
    std::mutex mutex_;
    ComPtr<IReferenceClock> clock_;
    std::vector<Presented> presented_;
};

// How late each frame came against the clock, in runs of frames whose time
// stamps follow each other (a loop point of the stream starts a new run):
// within a run, the clock minus the time stamp is the fixed offset of the
// run plus the frame's lateness.
std::vector<REFERENCE_TIME> Lateness(const std::vector<Presented> &frames);

} // namespace tavello::test

#endif
