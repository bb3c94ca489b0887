// Which events of a section are written: new events and events of a changed
// version; schedule events only inside the guide window. The stored events
// that a kept event replaces go on the deletion list.
#ifndef TAVELLO_SI_EPG_KEEP_RULES_H
#define TAVELLO_SI_EPG_KEEP_RULES_H

#include "epg_event_refs.h"
#include "si/epg_event_records.h"

namespace tavello::epg {

bool keepPresentFollowingEvent(const EPG_EventNode_t &event, EPG_EventRefList_t *deletions);
bool keepScheduleEvent(const EPG_EventNode_t &event, EPG_EventRefList_t *deletions);

} // namespace tavello::epg

#endif
