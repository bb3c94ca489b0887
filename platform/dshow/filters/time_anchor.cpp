/*
 * Turns sample times into due times with an offset that persists between calls.
 */
#include "time_anchor.h"

namespace tavello::filters {

int64_t TimeAnchor::Place(int64_t time, bool discontinuity, int64_t now) {
    int64_t early = time + offset_ - now;
    bool farOff = discontinuity ? (early > kDiscontinuityWindow || early < -kDiscontinuityWindow)
                                : (early > kMaxEarly || early < -kMaxLate);
    // With offset 0, time 50 s and now 2 s, the sample is 48 s early: the offset becomes -48 s and
    // the result 2 s.
    if (farOff) {
        offset_ = now - time;
    }
    return time + offset_;
}

} // namespace tavello::filters
