// The date-time resource (0x00240041): answers the module's date_time_enq
// at once and then every response interval on its own task "dt", with the
// receiver clock's time.
#ifndef TAVELLO_CIRESOURCE_DT_RESOURCE_H
#define TAVELLO_CIRESOURCE_DT_RESOURCE_H

#include "cistack/itc.h"

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define DT_MAX_SESSIONS 64
// The task's wake period; on each wake it counts the time the clock moved.
#define DT_WAKE_MS 100

// EN 50221 clause 8.5.2 (date-time resource).
#define APDU_TAG_DATE_TIME_ENQ 0x9F8440u
#define APDU_TAG_DATE_TIME 0x9F8441u
// UTC_time (MJD and BCD hour, minute, second), then local_offset.
#define DT_DATE_TIME_BODY_BYTES 7

// Frees the sessions and creates the task "dt"; 0. Without the task (none
// could be created) only the first answer to each enquiry is sent.
int dt_init(void);
// The proxy's handler for the resource's messages; 0.
int dt_on_message(xmsg *msg);
// The date_time body of the clock's time now; 0, or -1 when the time
// cannot be broken into a date.
int format_time_apdu(uint8_t body[DT_DATE_TIME_BODY_BYTES]);

#ifdef __cplusplus
}
#endif

#endif
