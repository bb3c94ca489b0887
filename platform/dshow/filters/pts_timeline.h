// Turns the 33-bit, 90 kHz presentation time stamps of the streams of one
// run into 100 ns times from one base: the first PTS seen on any stream.
// The counter wrap is followed; a jump (a spliced or looped source) is
// bridged so that each stream's times go on where they left off, all
// streams taking the same offset so that they stay in step, and the first
// time after it is marked as a discontinuity.
#ifndef TAVELLO_DSHOW_FILTERS_PTS_TIMELINE_H
#define TAVELLO_DSHOW_FILTERS_PTS_TIMELINE_H

#include <cstdint>

namespace tavello::filters {

class PtsTimeline {
public:
    // Largest step between two PTS of one stream that is not a jump. B-frame
    // reordering moves PTS back by a few frames; broadcasts send a PTS at
    // least every 0.7 s.
    static constexpr int64_t kMaxBackward = 90000;    // 1 s
    static constexpr int64_t kMaxForward = 3 * 90000; // 3 s

    // The state one stream keeps between its time stamps.
    struct Track {
        uint32_t run = 0; // the run the fields below belong to; 0 for none
        uint64_t lastPts = 0;
        int64_t lastTicks = 0; // on the run's continuous 90 kHz axis
        int64_t step = 0;      // last forward step, used to bridge a jump
        uint32_t epoch = 0;    // the jump this stream has taken part in
    };

    struct Stamp {
        int64_t time; // 100 ns since the run's base, negative before it
        bool discontinuity;
    };

    // Forgets the base: the next PTS on any stream starts a new run.
    void Reset();
    Stamp Map(Track &track, uint64_t pts);

private:
    int64_t FirstOfTrack(Track &track, uint64_t pts) const;
    int64_t Bridge(Track &track, uint64_t pts);
    int64_t OnReference(uint64_t pts) const;

    uint32_t run_ = 1;
    bool based_ = false;
    int64_t baseTicks_ = 0;
    // The latest reference point of the axis: a PTS and where it lies.
    uint64_t referencePts_ = 0;
    int64_t referenceTicks_ = 0;
    uint32_t epoch_ = 0;
};

// The difference a - b of two 33-bit PTS values, taken the short way round.
int64_t PtsDifference(uint64_t a, uint64_t b);
// 90 kHz ticks to 100 ns units.
int64_t TicksToTime(int64_t ticks);

} // namespace tavello::filters

#endif
