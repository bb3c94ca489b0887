/*
 * Decides for one event at a time whether it is to be written, and puts the stored rows it
 * displaces on the caller's deletion list. Both rules look up the stored version for the event's
 * service and start; the schedule rule first drops events by window and by version list. Nothing
 * is deleted here, so the caller has to act on the list.
 */
#include "epg_keep_rules.h"

#include "epg_event_lookup.h"
#include "epg_tables.h"
#include "epg_version_list.h"
#include "si/epg_time.h"

namespace tavello::epg {

namespace {

EPG_ServiceId_t serviceOf(const EPG_EventNode_t &event) {
    return EPG_ServiceId_t{event.m_wServiceId, event.m_wTsId, event.m_wOnId};
}

// A stored row at the same start goes first when the version changed; an
// unchanged one is not written again.
bool replacesStoredVersion(const EPG_EventNode_t &event, uint8_t storedVersion,
                           EPG_EventRefList_t *deletions) {
    if (storedVersion == event.m_bVersion) {
        return false;
    }
    const EPG_ServiceId_t service = serviceOf(event);
    EPG_EventRefListAppend(deletions, &service, event.m_dwStartTime, event.m_dwDuration);
    return true;
}

bool insideWindow(const EPG_EventNode_t &event) {
    int64_t windowStart = 0;
    int64_t windowEnd = 0;
    EPG_GetGuideWindow(&windowStart, &windowEnd);
    // The sum is made in 64 bits because a 32-bit one could wrap: 4294967000 + 3600 would become
    // 3304 and seem long past.
    const int64_t end = int64_t{event.m_dwStartTime} + event.m_dwDuration;
    // With a window of 1000 to 2000, an event ending at 1000 is out and one starting at 2000 is
    // in.
    return end > windowStart && int64_t{event.m_dwStartTime} <= windowEnd;
}

} // namespace

bool keepPresentFollowingEvent(const EPG_EventNode_t &event, EPG_EventRefList_t *deletions) {
    const EPG_ServiceId_t service = serviceOf(event);
    uint8_t stored = 0;
    switch (EPG_GetStoredEventVersion(kPresentFollowing, &service, event.m_dwStartTime, &stored)) {
    case EPG_VERSION_FOUND:
        return replacesStoredVersion(event, stored, deletions);
    // Unlike in keepScheduleEvent, a different start queues no overlapping rows for deletion.
    case EPG_VERSION_OTHER_START:
    case EPG_VERSION_NO_SERVICE:
        return true;
    default:
        return false;
    }
}

bool keepScheduleEvent(const EPG_EventNode_t &event, EPG_EventRefList_t *deletions) {
    if (!insideWindow(event)) {
        return false;
    }
    const EPG_ServiceId_t service = serviceOf(event);
    if (versionListCheck(service, event.m_dwStartTime, event.m_dwDuration, event.m_bVersion) ==
        kVersionKnown) {
        return false;
    }
    uint8_t stored = 0;
    switch (EPG_GetStoredEventVersion(kSchedule, &service, event.m_dwStartTime, &stored)) {
    case EPG_VERSION_FOUND:
        return replacesStoredVersion(event, stored, deletions);
    case EPG_VERSION_OTHER_START:
        // No row has this start, but stored ones may cover part of the same time, so those go on
        // the list.
        EPG_FindOverlappingEvents(&service, event.m_dwStartTime, event.m_dwDuration, kSchedule,
                                  deletions, 1);
        return true;
    case EPG_VERSION_NO_SERVICE:
        return true;
    default:
        return false;
    }
}

} // namespace tavello::epg
