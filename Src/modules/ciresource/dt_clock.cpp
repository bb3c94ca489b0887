/*
 * Keeps UTC time without a ticking task: setting it stores the seconds with the current monotonic
 * tick, and reading adds the whole seconds elapsed since. Both setters convert their input to
 * seconds first and ignore a null pointer. The local offset is stored separately and never alters
 * the UTC value; only dt_get_current_time adds it.
 */
#include "ciresource/dt_clock.h"

#include "runtime/sm_time.h"

#include <mutex>

namespace {

// The time last set and the monotonic tick at that moment; the 64-bit tick
// keeps the elapsed time right across the 32-bit tick's wrap.
struct ReceiverClock {
    std::mutex lock;
    // Until a time is set both values are 0, so the clock reads as the tick count in seconds,
    // counted from 1970.
    int64_t setSeconds = 0;
    uint64_t setTickMs = 0;
    int16_t offsetMinutes = 0;
    uint8_t offsetValid = 0;
};

ReceiverClock &receiverClock() {
    static ReceiverClock *clock = new ReceiverClock; // lives until the process ends
    return *clock;
}

void setClockSeconds(int64_t seconds) {
    ReceiverClock &clock = receiverClock();
    const std::lock_guard<std::mutex> guard(clock.lock);
    clock.setSeconds = seconds;
    // Stored under the same lock as setSeconds, so no reader can pair a new time with an old tick.
    clock.setTickMs = SM_GetTickCount64();
}

// The UTC time now and the offset, under one hold of the lock.
int64_t clockSeconds(int16_t *offsetMinutes) {
    ReceiverClock &clock = receiverClock();
    const std::lock_guard<std::mutex> guard(clock.lock);
    // The tick is read after taking the lock, so it cannot predate setTickMs; an earlier reading
    // would make this unsigned difference wrap to a huge value.
    const uint64_t elapsedMs = SM_GetTickCount64() - clock.setTickMs;
    if (offsetMinutes != nullptr) {
        *offsetMinutes = clock.offsetMinutes;
    }
    // Part seconds are dropped, so 1999 ms adds 1. The stored pair stays unchanged, so repeated
    // reads do not add up the rounding.
    return clock.setSeconds + static_cast<int64_t>(elapsedMs / 1000);
}

} // namespace

extern "C" void dt_set_utc_time(const DT_SystemTime_t *time) {
    if (time == nullptr) {
        return;
    }
    setClockSeconds(DT_DateToSeconds(time->year, time->month, time->day, time->hour, time->minute,
                                     time->second));
}

extern "C" void dt_set_utc_time_mjd(const uint8_t utcTime[DT_UTC_TIME_BYTES]) {
    if (utcTime == nullptr) {
        return;
    }
    setClockSeconds(DT_MjdUtcToSeconds(utcTime));
}

extern "C" void dt_set_local_time_offset(int16_t offsetMinutes, uint8_t valid) {
    ReceiverClock &clock = receiverClock();
    const std::lock_guard<std::mutex> guard(clock.lock);
    clock.offsetMinutes = offsetMinutes;
    clock.offsetValid = valid;
}

extern "C" int16_t dt_get_local_time_offset(int16_t *offsetMinutes, uint8_t *valid) {
    ReceiverClock &clock = receiverClock();
    const std::lock_guard<std::mutex> guard(clock.lock);
    if (offsetMinutes != nullptr) {
        *offsetMinutes = clock.offsetMinutes;
    }
    if (valid != nullptr) {
        *valid = clock.offsetValid;
    }
    return clock.offsetMinutes;
}

extern "C" int64_t dt_get_utc_time(void) {
    return clockSeconds(nullptr);
}

extern "C" int64_t dt_get_current_time(void) {
    int16_t offsetMinutes = 0;
    const int64_t utc = clockSeconds(&offsetMinutes);
    // An offset of 60 adds 3600 seconds. Time and offset come from one hold of the lock, so a
    // concurrent change cannot split them.
    return utc + int64_t{offsetMinutes} * 60;
}

extern "C" int64_t dt_get_utc_time_and_offset(int16_t *offsetMinutes) {
    return clockSeconds(offsetMinutes);
}
