// What the guide tells the user interface: which service changed on which
// local dates after a section was written, and that a TOT has come (the
// interface checks the date itself).
#ifndef TAVELLO_SI_EPG_NOTIFY_H
#define TAVELLO_SI_EPG_NOTIFY_H

#include "si/epg_event_records.h"
#include "si/epg_ingest.h"

#include <cstdint>

namespace tavello::epg {

EPG_EventChangeInfo_t changeRecordFor(const EPG_EitHeader_t &header);
// Enters the local date of the start unless it is there; at most 64 dates.
void addChangedDate(EPG_EventChangeInfo_t &change, uint32_t startTime);
// Calls the event-change callback when it and its context are set.
void notifyEventChange(const EPG_EventChangeInfo_t &change, uint32_t kind);

// The date of the last date change, in guide seconds.
void setLastDateTime(uint32_t seconds);

} // namespace tavello::epg

#endif
