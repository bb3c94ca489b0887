// Removing guide events: the deletion list of the stored events a section
// replaces (named by service, start and duration; the overlap check loads a
// service's stored events into one too) and their deletion, the daily
// prune of the schedule tables to the guide window, and the reset of every
// table.
#ifndef TAVELLO_SI_EPG_EVENT_DELETE_H
#define TAVELLO_SI_EPG_EVENT_DELETE_H

#include "si/epg_event_records.h"
#include "si/epg_ingest.h"

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef struct EPG_EventRef_t {
    uint16_t m_wServiceId;
    uint16_t m_wTsId;
    uint16_t m_wOnId;
    uint32_t m_dwStartTime;
    uint32_t m_dwDuration;
    struct EPG_EventRef_t *m_pstNext;
} EPG_EventRef_t;

// Zero-initialised it is the empty list.
typedef struct EPG_EventRefList_t {
    EPG_EventRef_t *m_pstHead;
    EPG_EventRef_t *m_pstTail;
} EPG_EventRefList_t;

// Appends at the tail: 0, or -1 when no memory is left.
int EPG_EventRefListAppend(EPG_EventRefList_t *list, const EPG_ServiceId_t *service,
                           uint32_t startTime, uint32_t duration);
// Frees every entry and leaves the list empty.
void EPG_EventRefListFree(EPG_EventRefList_t *list);

// Deletes every listed event from the five tables of the kind
// (EPG_CHANGE_PRESENT_FOLLOWING or EPG_CHANGE_SCHEDULE): 0, or -1 for an
// empty list, a bad kind, a file that cannot be opened or a statement that
// failed.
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
