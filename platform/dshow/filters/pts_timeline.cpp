#include "pts_timeline.h"

namespace tavello::filters {
namespace {

constexpr uint64_t kPtsModulus = uint64_t{1} << 33;

bool IsJump(int64_t difference) {
    return difference < -PtsTimeline::kMaxBackward || difference > PtsTimeline::kMaxForward;
}

} // namespace

int64_t PtsDifference(uint64_t a, uint64_t b) {
    uint64_t forward = (a - b) & (kPtsModulus - 1);
    return forward >= kPtsModulus / 2
               ? static_cast<int64_t>(forward) - static_cast<int64_t>(kPtsModulus)
               : static_cast<int64_t>(forward);
}

int64_t TicksToTime(int64_t ticks) {
    return ticks * 1000 / 9;
}

void PtsTimeline::Reset() {
    ++run_;
    based_ = false;
    epoch_ = 0;
}

int64_t PtsTimeline::OnReference(uint64_t pts) const {
    return referenceTicks_ + PtsDifference(pts, referencePts_);
}

int64_t PtsTimeline::FirstOfTrack(Track &track, uint64_t pts) const {
    track.run = run_;
    track.epoch = epoch_;
    track.step = 0;
    return OnReference(pts);
}

// The stream's PTS jumped. When another stream has already jumped since
// this one last did and the same offset puts this PTS near where the stream
// was, that offset is taken; otherwise the stream starts a new jump that
// continues it one step after its last time.
int64_t PtsTimeline::Bridge(Track &track, uint64_t pts) {
    if (epoch_ != track.epoch) {
        int64_t adopted = OnReference(pts);
        int64_t distance = adopted - track.lastTicks;
        if (!IsJump(distance)) {
            track.epoch = epoch_;
            return adopted;
        }
    }
    ++epoch_;
    track.epoch = epoch_;
    referencePts_ = pts;
    referenceTicks_ = track.lastTicks + track.step;
    return referenceTicks_;
}

PtsTimeline::Stamp PtsTimeline::Map(Track &track, uint64_t pts) {
    pts &= kPtsModulus - 1;
    if (!based_) {
        based_ = true;
        baseTicks_ = static_cast<int64_t>(pts);
        referencePts_ = pts;
        referenceTicks_ = baseTicks_;
    }
    bool discontinuity = false;
    int64_t ticks;
    if (track.run != run_) {
        ticks = FirstOfTrack(track, pts);
    } else {
        int64_t difference = PtsDifference(pts, track.lastPts);
        discontinuity = IsJump(difference);
        if (discontinuity) {
            ticks = Bridge(track, pts);
        } else {
            ticks = track.lastTicks + difference;
            track.step = difference > 0 ? difference : track.step;
        }
    }
    track.lastPts = pts;
    track.lastTicks = ticks;
    return {TicksToTime(ticks - baseTicks_), discontinuity};
}

} // namespace tavello::filters
