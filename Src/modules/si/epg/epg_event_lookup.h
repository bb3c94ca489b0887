// The look-ups the guide's ingestion makes before it writes a section: the
// stored version of an event, a service's stored schedule events and the
// stored events that a new event replaces.
#ifndef TAVELLO_SI_EPG_EVENT_LOOKUP_H
#define TAVELLO_SI_EPG_EVENT_LOOKUP_H

#include "epg_event_delete.h"
#include "si/epg_event_records.h"
#include "si/epg_ingest.h"

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define EPG_VERSION_FOUND 0
#define EPG_VERSION_OTHER_START -2 // the service has rows, none at this start
#define EPG_VERSION_NO_SERVICE -3  // the service has no rows

// kind: EPG_CHANGE_PRESENT_FOLLOWING (eit_pf_table) or EPG_CHANGE_SCHEDULE
// (eit_Schedule_table).
// One of the three results above, or -1 on an error or a bad kind.
int EPG_GetStoredEventVersion(uint32_t kind, const EPG_ServiceId_t *service, uint32_t startTime,
                              uint8_t *version);
// Appends the service's stored schedule events (start, duration) to events:
// 0, or -1 when they cannot all be read (the list is then left empty).
int EPG_LoadServiceEvents(const EPG_ServiceId_t *service, EPG_EventRefList_t *events);
// Appends to deleteList every stored schedule event of the service that
// overlaps the new event or, with windowFlag set, lies outside the guide
// window. -2 when events were appended, else -1. Only the kind
// EPG_CHANGE_SCHEDULE is served.
int EPG_FindOverlappingEvents(const EPG_ServiceId_t *service, uint32_t startTime, uint32_t duration,
                              uint32_t kind, EPG_EventRefList_t *deleteList, int windowFlag);

#ifdef __cplusplus
}
#endif

#endif
