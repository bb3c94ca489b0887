/*
 * Converts calendar dates and the five-byte MJD and BCD time to seconds since 1970-01-01 00:00:00,
 * and such seconds back to a calendar date. The functions keep no state and check no ranges, so
 * callers must pass sensible fields.
 */
#include "ciresource/dt_calendar.h"

namespace {

constexpr int64_t kSecondsPerDay = 86400;

int64_t secondsOfDay(int64_t hour, int64_t minute, int64_t second) {
    return (hour * 60 + minute) * 60 + second;
}

} // namespace

extern "C" int64_t DT_DateToSeconds(int32_t year, int32_t month, int32_t day, int32_t hour,
                                    int32_t minute, int32_t second) {
    // Counting from March makes the leap day the last day of the year:
    // January and February are months 11 and 12 of the year before.
    int64_t y = year;
    int64_t m = static_cast<int64_t>(month) - 2;
    if (m <= 0) {
        m += 12;
        y -= 1;
    }
    // For 1970-01-01, y is 1969 and m is 11: 492 - 19 + 4 + 336 + 1 + 718685 - 719499 gives day 0.
    const int64_t days = y / 4 - y / 100 + y / 400 + 367 * m / 12 + day + y * 365 - 719499;
    return days * kSecondsPerDay + secondsOfDay(hour, minute, second);
}

extern "C" void DT_SecondsToDate(int64_t seconds, DT_CalendarTime_t *out) {
    out->second = static_cast<int32_t>(seconds % 60);
    out->minute = static_cast<int32_t>(seconds / 60 % 60);
    out->hour = static_cast<int32_t>(seconds / 3600 % 24);
    const int64_t mjd = seconds / kSecondsPerDay + DT_MJD_1970;
    // For 0 seconds mjd is 40587, so yearPrime is 69, yearDays 25202 and monthPrime 14. Months 14
    // and 15 are January and February of the next year, so k is 1 and the result is day 1, month
    // 1, 1970.
    const auto yearPrime = static_cast<int64_t>((static_cast<double>(mjd) - 15078.2) / 365.25);
    const auto yearDays = static_cast<int64_t>(static_cast<double>(yearPrime) * 365.25);
    const auto monthPrime =
        static_cast<int64_t>((static_cast<double>(mjd) - 14956.1 - yearDays) / 30.6001);
    const auto monthDays = static_cast<int64_t>(static_cast<double>(monthPrime) * 30.6001);
    const int64_t k = (monthPrime == 14 || monthPrime == 15) ? 1 : 0;
    out->day = static_cast<int32_t>(mjd - 14956 - yearDays - monthDays);
    out->year = static_cast<int32_t>(yearPrime + k + 1900);
    out->month = static_cast<int32_t>(monthPrime - 1 - 12 * k);
}

extern "C" uint32_t DT_BcdToDecimal(uint8_t bcd) {
    // 0x59 gives 59. Digits are not checked, so 0x0F gives 15.
    return (bcd >> 4) * 10u + (bcd & 0x0Fu);
}

extern "C" int64_t DT_MjdUtcToSeconds(const uint8_t utcTime[DT_UTC_TIME_BYTES]) {
    const int64_t mjd = (utcTime[0] << 8) | utcTime[1];
    // The 16-bit day count wraps, so values below the 1970 one are taken as lying after the wrap:
    // 40587 gives day 0, and 0 gives day 24949, in 2038.
    const int64_t days = (mjd + 65536 - DT_MJD_1970) % 65536;
    return days * kSecondsPerDay + secondsOfDay(DT_BcdToDecimal(utcTime[2]),
                                                DT_BcdToDecimal(utcTime[3]),
                                                DT_BcdToDecimal(utcTime[4]));
}
