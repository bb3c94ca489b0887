// Removing guide events: the events a section replaces, the daily prune of
// the schedule tables to the guide window, and the reset of every table.
#ifndef TAVELLO_SI_EPG_EVENT_DELETE_H
#define TAVELLO_SI_EPG_EVENT_DELETE_H

#include "epg_event_refs.h"

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

// Deletes every listed event from the five tables of the kind (1
// present/following, 2 schedule): 0, or -1 for an empty list, a bad kind, a
// file that cannot be opened or a statement that failed.
int EPG_DeleteEvents(const EPG_EventRefList_t *events, uint32_t kind);
// Deletes the schedule events that ended before today's local midnight or
// start after the guide window: 0, or -1 on a failure.
int EPG_PruneScheduleTables(void);
// Empties every table and puts the 85 genre rows back: 0, or the OR of the
// failed steps' codes.
int EPG_ClearAllTables(void);

#ifdef __cplusplus
}
#endif

#endif
