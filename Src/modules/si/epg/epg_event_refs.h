// Lists of stored events named by service, start and duration: the events a
// section replaces (deleted before its rows are written) and the events of a
// service loaded for the overlap check.
#ifndef TAVELLO_SI_EPG_EVENT_REFS_H
#define TAVELLO_SI_EPG_EVENT_REFS_H

#include "si/epg_event_records.h"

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

#ifdef __cplusplus
}
#endif

#endif
