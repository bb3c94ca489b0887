// Calendar arithmetic of the receiver clock and the programme guide: seconds
// since 1970-01-01 00:00 from and to a calendar date, and the EN 300 468
// UTC_time field (16-bit Modified Julian Date, then hour, minute and second
// in BCD). All in 64-bit signed arithmetic.
#ifndef TAVELLO_CIRESOURCE_DT_CALENDAR_H
#define TAVELLO_CIRESOURCE_DT_CALENDAR_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define DT_UTC_TIME_BYTES 5
#define DT_MJD_1970 40587

typedef struct DT_CalendarTime_t {
    int32_t year;
    int32_t month; // 1-12
    int32_t day;   // 1-31
    int32_t hour;
    int32_t minute;
    int32_t second;
} DT_CalendarTime_t;

int64_t DT_DateToSeconds(int32_t year, int32_t month, int32_t day, int32_t hour, int32_t minute,
                         int32_t second);
// The calendar time of seconds >= 0 (EN 300 468 Annex C).
void DT_SecondsToDate(int64_t seconds, DT_CalendarTime_t *out);
// A BCD byte as two digits; a nibble above 9 counts with its plain value.
uint32_t DT_BcdToDecimal(uint8_t bcd);
// Seconds since 1970 of a UTC_time field. The day count is taken modulo
// 65536 from 1970, so MJD values that wrapped after 2038-04-22 count on.
int64_t DT_MjdUtcToSeconds(const uint8_t utcTime[DT_UTC_TIME_BYTES]);

#ifdef __cplusplus
}
#endif

#endif
