// The date_time body: the clock's UTC time as EN 300 468 codes it (MJD per
// its Annex C, then BCD), followed by the local offset in minutes.
#include "ciresource/dt_clock.h"
#include "dt_resource.h"

#include "runtime/sm_bytes.h"
#include "runtime/sm_trace.h"

#include <ctime>

namespace {

static_assert(sizeof(time_t) == 8, "date_time needs a 64-bit time_t");

uint8_t toBcd(int value) {
    return static_cast<uint8_t>(((value / 10) << 4) | (value % 10));
}

// Annex C: January and February count as months 13 and 14 of the year
// before. Integer forms of int(y x 365.25) and int(m x 30.6001).
int64_t modifiedJulianDate(const tm &date) {
    const int month = date.tm_mon + 1;
    const int leap = month <= 2 ? 1 : 0;
    const int64_t years = date.tm_year - leap;
    const int64_t months = month + 1 + 12 * leap;
    return 14956 + date.tm_mday + years * 1461 / 4 + months * 306001 / 10000;
}

} // namespace

extern "C" int format_time_apdu(uint8_t body[DT_DATE_TIME_BODY_BYTES]) {
    int16_t offsetMinutes = 0;
    const time_t utc = static_cast<time_t>(dt_get_utc_time_and_offset(&offsetMinutes));
    tm date{};
    if (gmtime_r(&utc, &date) == nullptr) {
        sm_trace_l4(TRACE_MOD_CI, "format_time_apdu() - gmtime failed\r\n");
        return -1;
    }
    SM_WriteU16BE(body, static_cast<uint16_t>(modifiedJulianDate(date)));
    body[2] = toBcd(date.tm_hour);
    body[3] = toBcd(date.tm_min);
    body[4] = toBcd(date.tm_sec);
    SM_WriteU16BE(body + 5, static_cast<uint16_t>(offsetMinutes));
    return 0;
}
