// Guide time: whole seconds since 1970-01-01 00:00 of local time (the
// broadcast's UTC plus the TOT's local time offset). Records keep it as
// unsigned 32 bits (valid to 2106); arithmetic on it is 64-bit.
#ifndef TAVELLO_SI_EPG_TIME_H
#define TAVELLO_SI_EPG_TIME_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define EPG_GUIDE_WINDOW_SECONDS 604800

// The receiver clock's local time in guide seconds.
uint32_t EPG_GetCurrentTime(void);
// The local time offset in seconds (also the result) and whether a TOT has
// set it; either output may be null.
int32_t EPG_GetLocalTimeOffset(int32_t *offsetSeconds, uint8_t *valid);
// An EN 300 468 UTC_time field (MJD per its Annex C) as seconds since 1970
// (UTC); 0 when the pointer is null or the length is not 5.
int64_t EPG_MjdUtcToSeconds(const uint8_t *bytes, uint32_t length);
// A BCD hh mm ss duration in seconds; 0 when the pointer is null or the
// length is not 3.
uint32_t EPG_BcdDurationToSeconds(const uint8_t *bytes, uint32_t length);
// Guide seconds of a calendar time (no time zone applied).
int64_t EPG_DateToSeconds(int32_t year, int32_t month, int32_t day, int32_t hour, int32_t minute,
                          int32_t second);
// The calendar time of guide seconds: 0, or -1 for negative seconds or a
// null output.
int EPG_SecondsToDate(int64_t seconds, int32_t *year, int32_t *month, int32_t *day, int32_t *hour,
                      int32_t *minute, int32_t *second);
// The guide window: today's local midnight and seven days after it.
void EPG_GetGuideWindow(int64_t *windowStart, int64_t *windowEnd);

#ifdef __cplusplus
}
#endif

#endif
