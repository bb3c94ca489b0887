// Sleep, ticks and local time, all read from the clock in force.
#include "clock.h"
#include "osal.h"

using tavello::os::currentClock;

extern "C" {

void OSAL_Sleep(uint32_t ms) {
    currentClock().sleepMs(ms);
}

uint32_t OSAL_GetTickCount(void) {
    return static_cast<uint32_t>(currentClock().nowMs());
}

uint64_t OSAL_GetTickCount64(void) {
    return currentClock().nowMs();
}

void OSAL_GetLocalTime(OSAL_LocalTime *out) {
    if (out == nullptr) {
        return;
    }
    int64_t seconds = 0;
    uint32_t ms = 0;
    currentClock().utcNow(&seconds, &ms);
    time_t utc = static_cast<time_t>(seconds);
    tm local{};
    localtime_r(&utc, &local);
    // tm counts years from 1900 and months from 0: March 2024 arrives as 124 and 2 and leaves as
    // 2024 and 3. The weekday goes out unchanged, 0 for Sunday.
    out->year = local.tm_year + 1900;
    out->month = local.tm_mon + 1;
    out->day = local.tm_mday;
    out->weekday = local.tm_wday;
    out->hour = local.tm_hour;
    out->minute = local.tm_min;
    out->second = local.tm_sec;
    out->millisecond = static_cast<int32_t>(ms);
}

int64_t OSAL_GetUtcSeconds(void) {
    int64_t seconds = 0;
    uint32_t ms = 0;
    currentClock().utcNow(&seconds, &ms);
    return seconds;
}

} // extern "C"
