// The machine's local time, which the demo band broadcasts as Germany's
// ("DEU" in the TOT): the guide's days start at its midnight.
#ifndef TAVELLO_TOOLS_DEMO_MUX_LOCAL_TIME_H
#define TAVELLO_TOOLS_DEMO_MUX_LOCAL_TIME_H

#include <cstdint>

namespace tavello::demomux {

inline constexpr int64_t kSecondsPerDay = 86400;
inline constexpr int kGuideDays = 7;

struct LocalClock {
    int64_t nowUtc;
    // Today's local midnight, as UTC seconds: the guide's first day.
    int64_t midnightUtc;
    int offsetMinutes;
    // The next change of the offset within the guide's week (the week's end
    // when none comes) and the offset from then on.
    int64_t changeUtc;
    int nextOffsetMinutes;
};

LocalClock LocalClockAt(int64_t utcSeconds);

} // namespace tavello::demomux

#endif
