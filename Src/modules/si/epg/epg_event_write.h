// Writes the events of one EIT section into the five present/following or
// the five schedule tables, all in one transaction: either every row of the
// section is stored or none.
#ifndef TAVELLO_SI_EPG_EVENT_WRITE_H
#define TAVELLO_SI_EPG_EVENT_WRITE_H

#include "si/epg_event_records.h"

#ifdef __cplusplus
extern "C" {
#endif

// 0, or -1 (no events, the file cannot be opened, a statement fails).
int EPG_SaveEitPfEvents(const EPG_EitHeader_t *header);
int EPG_SaveEitScheduleEvents(const EPG_EitHeader_t *header);

#ifdef __cplusplus
}
#endif

#endif
