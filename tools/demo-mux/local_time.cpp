/*
 * Works out the local clock from the C library's time zone rules: midnight and offset for the
 * given moment, then the next change of the offset, found by trying each whole hour. LocalClockAt
 * must set midnightUtc before it looks for the change, because the search ends a fixed number of
 * seconds after that midnight.
 */
#include "local_time.h"

#include <ctime>

namespace tavello::demomux {

namespace {

int OffsetMinutesAt(int64_t utcSeconds) {
    const time_t time = static_cast<time_t>(utcSeconds);
    tm local{};
    localtime_r(&time, &local);
    return static_cast<int>(local.tm_gmtoff / 60);
}

int64_t MidnightBefore(int64_t utcSeconds) {
    const time_t time = static_cast<time_t>(utcSeconds);
    tm local{};
    localtime_r(&time, &local);
    local.tm_hour = 0;
    local.tm_min = 0;
    local.tm_sec = 0;
    // Makes mktime decide whether daylight saving time holds at midnight, which on the day of a
    // change may differ from utcSeconds.
    local.tm_isdst = -1;
    return static_cast<int64_t>(mktime(&local));
}

// Offsets change on the hour: the first whole hour after from at which the
// offset differs, or until when none does.
int64_t NextChange(int64_t from, int64_t until) {
    constexpr int64_t kHour = 3600;
    const int offset = OffsetMinutesAt(from);
    // Begins strictly after from: both 10:00 and 10:20 UTC start the search at 11:00.
    for (int64_t hour = from - from % kHour + kHour; hour < until; hour += kHour) {
        if (OffsetMinutesAt(hour) != offset) {
            return hour;
        }
    }
    return until;
}

} // namespace

LocalClock LocalClockAt(int64_t utcSeconds) {
    LocalClock clock{};
    clock.nowUtc = utcSeconds;
    clock.midnightUtc = MidnightBefore(utcSeconds);
    clock.offsetMinutes = OffsetMinutesAt(utcSeconds);
    clock.changeUtc = NextChange(utcSeconds, clock.midnightUtc + kGuideDays * kSecondsPerDay);
    clock.nextOffsetMinutes = OffsetMinutesAt(clock.changeUtc);
    return clock;
}

} // namespace tavello::demomux
