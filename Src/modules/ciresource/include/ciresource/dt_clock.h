// The receiver clock: set from the PC clock at start and from each TDT and
// TOT, it runs on with the monotonic tick. The programme guide, the zapper
// and the date-time resource read it.
#ifndef TAVELLO_CIRESOURCE_DT_CLOCK_H
#define TAVELLO_CIRESOURCE_DT_CLOCK_H

#include "ciresource/dt_calendar.h"

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

// A date as the PC clock gives it; the day of the week is not used.
typedef struct DT_SystemTime_t {
    uint16_t year;
    uint16_t month;
    uint16_t dayOfWeek;
    uint16_t day;
    uint16_t hour;
    uint16_t minute;
    uint16_t second;
} DT_SystemTime_t;

void dt_set_utc_time(const DT_SystemTime_t *time);
// From the UTC_time field of a TDT or TOT.
void dt_set_utc_time_mjd(const uint8_t utcTime[DT_UTC_TIME_BYTES]);
void dt_set_local_time_offset(int16_t offsetMinutes, uint8_t valid);
// The offset in minutes (also the result) and whether a TOT has set it;
// either output may be null.
int16_t dt_get_local_time_offset(int16_t *offsetMinutes, uint8_t *valid);
// Seconds since 1970-01-01 00:00 of the clock, plus the local offset.
int64_t dt_get_current_time(void);
// The same without the local offset.
int64_t dt_get_utc_time(void);
// The UTC time, with the local offset in minutes read at the same moment
// (the offset output may be null).
int64_t dt_get_utc_time_and_offset(int16_t *offsetMinutes);

#ifdef __cplusplus
}
#endif

#endif
