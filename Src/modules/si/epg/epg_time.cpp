/*
 * Supplies the guide's times: the current time, the local offset, conversions from broadcast and
 * calendar forms, and the window of dates it covers. The calendar work is left to the ciresource
 * functions, with argument checks and unit changes added here. Broadcast bytes that are null or of
 * the wrong length give 0, which looks the same as a real zero.
 */
#include "si/epg_time.h"

#include "ciresource/dt_calendar.h"
#include "ciresource/dt_clock.h"

namespace {

constexpr uint32_t kDurationBytes = 3;

} // namespace

extern "C" uint32_t EPG_GetCurrentTime(void) {
    return static_cast<uint32_t>(dt_get_current_time());
}

extern "C" int32_t EPG_GetLocalTimeOffset(int32_t *offsetSeconds, uint8_t *valid) {
    int16_t minutes = 0;
    dt_get_local_time_offset(&minutes, valid);
    // Widened to 32 bits before multiplying, so a 16-bit offset cannot overflow: 120 minutes give
    // 7200 seconds.
    const int32_t seconds = int32_t{minutes} * 60;
    if (offsetSeconds != nullptr) {
        *offsetSeconds = seconds;
    }
    return seconds;
}

extern "C" int64_t EPG_MjdUtcToSeconds(const uint8_t *bytes, uint32_t length) {
    if (bytes == nullptr || length != DT_UTC_TIME_BYTES) {
        return 0;
    }
    return DT_MjdUtcToSeconds(bytes);
}

extern "C" uint32_t EPG_BcdDurationToSeconds(const uint8_t *bytes, uint32_t length) {
    if (bytes == nullptr || length != kDurationBytes) {
        return 0;
    }
    // Each byte holds two decimal digits: 0x01 0x30 0x15 is 1:30:15, or (1 * 60 + 30) * 60 + 15 =
    // 5415 seconds.
    return (DT_BcdToDecimal(bytes[0]) * 60 + DT_BcdToDecimal(bytes[1])) * 60 +
           DT_BcdToDecimal(bytes[2]);
}

extern "C" int64_t EPG_DateToSeconds(int32_t year, int32_t month, int32_t day, int32_t hour,
                                     int32_t minute, int32_t second) {
    return DT_DateToSeconds(year, month, day, hour, minute, second);
}

extern "C" int EPG_SecondsToDate(int64_t seconds, int32_t *year, int32_t *month, int32_t *day,
                                 int32_t *hour, int32_t *minute, int32_t *second) {
    // The checks come before the first write, so -1 leaves the outputs untouched.
    if (seconds < 0 || year == nullptr || month == nullptr || day == nullptr || hour == nullptr ||
        minute == nullptr || second == nullptr) {
        return -1;
    }
    DT_CalendarTime_t date;
    DT_SecondsToDate(seconds, &date);
    *year = date.year;
    *month = date.month;
    *day = date.day;
    *hour = date.hour;
    *minute = date.minute;
    *second = date.second;
    return 0;
}

extern "C" void EPG_GetGuideWindow(int64_t *windowStart, int64_t *windowEnd) {
    DT_CalendarTime_t today;
    DT_SecondsToDate(EPG_GetCurrentTime(), &today);
    // Cutting the time back to midnight keeps the window fixed for the whole day.
    const int64_t midnight = DT_DateToSeconds(today.year, today.month, today.day, 0, 0, 0);
    if (windowStart != nullptr) {
        *windowStart = midnight;
    }
    if (windowEnd != nullptr) {
        *windowEnd = midnight + EPG_GUIDE_WINDOW_SECONDS;
    }
}
