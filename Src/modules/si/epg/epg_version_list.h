// The version list: the schedule events seen since the start, per service,
// with the version they came with, so that a repeated and unchanged event
// costs no database look-up. Process-wide, under its own lock.
#ifndef TAVELLO_SI_EPG_VERSION_LIST_H
#define TAVELLO_SI_EPG_VERSION_LIST_H

#include "si/epg_event_records.h"

#include <cstddef>
#include <cstdint>

namespace tavello::epg {

enum VersionCheck {
    kVersionKnown = 0,          // same start, same version: nothing to do
    kVersionFirstOfService = 2, // the event is now the service's only entry
    kVersionAppended = 3,
    kVersionChanged = 4, // same start, another version: entry updated
};

// Records the event (outside the guide window: kVersionKnown, nothing
// recorded). Entries that overlap the event or lie outside the window are
// removed on the way.
VersionCheck versionListCheck(const EPG_ServiceId_t &service, uint32_t startTime, uint32_t duration,
                              uint8_t version);
// Removes the entry of the service at that start, so that the event is
// looked at again when it repeats.
void versionListForget(const EPG_ServiceId_t &service, uint32_t startTime);
// Removes the entries outside the window and the services left empty.
void versionListPrune();
void versionListClear();
// Entries of all services (for tests and diagnostics).
size_t versionListSize();

} // namespace tavello::epg

#endif
