// One EIT section into the database. The section is decoded into its
// events first; then, event by event, the keep rules decide which are
// written (new events and events of a changed version; schedule events
// only inside the guide window), putting the stored events a kept event
// replaces on the deletion list. The deletions go first, then the kept
// events are written, and the user interface hears which dates changed.
#include "epg_eit_decode.h"
#include "epg_event_delete.h"
#include "epg_event_lookup.h"
#include "epg_notify.h"
#include "epg_save_table.h"
#include "epg_tables.h"
#include "epg_version_list.h"
#include "runtime/sm_trace.h"
#include "si/epg_ingest.h"
#include "si/epg_time.h"

#include <memory>
#include <new>
#include <vector>

namespace tavello::epg {

namespace {

bool isSchedule(uint32_t sectionType) {
    return sectionType == EPG_SECTION_SCHEDULE_ACTUAL || sectionType == EPG_SECTION_SCHEDULE_OTHER;
}

EPG_ServiceId_t serviceOf(const EPG_EitHeader_t &header) {
    return EPG_ServiceId_t{header.m_wServiceId, header.m_wTsId, header.m_wOnId};
}

// A stored row at the same start goes first when the version changed; an
// unchanged one is not written again.
bool replacesStoredVersion(const EPG_ServiceId_t &service, const EitEvent &event, uint8_t version,
                           uint8_t storedVersion, EPG_EventRefList_t *deletions) {
    if (storedVersion == version) {
        return false;
    }
    EPG_EventRefListAppend(deletions, &service, event.startTime, event.duration);
    return true;
}

bool insideWindow(const EitEvent &event) {
    int64_t windowStart = 0;
    int64_t windowEnd = 0;
    EPG_GetGuideWindow(&windowStart, &windowEnd);
    const int64_t end = int64_t{event.startTime} + event.duration;
    return end > windowStart && int64_t{event.startTime} <= windowEnd;
}

bool keepPresentFollowingEvent(const EPG_EitHeader_t &header, const EitEvent &event,
                               EPG_EventRefList_t *deletions) {
    const EPG_ServiceId_t service = serviceOf(header);
    uint8_t stored = 0;
    switch (EPG_GetStoredEventVersion(kPresentFollowing, &service, event.startTime, &stored)) {
    case EPG_VERSION_FOUND:
        return replacesStoredVersion(service, event, header.m_bVersion, stored, deletions);
    case EPG_VERSION_OTHER_START:
    case EPG_VERSION_NO_SERVICE:
        return true;
    default:
        return false;
    }
}

bool keepScheduleEvent(const EPG_EitHeader_t &header, const EitEvent &event,
                       EPG_EventRefList_t *deletions) {
    if (!insideWindow(event)) {
        return false;
    }
    const EPG_ServiceId_t service = serviceOf(header);
    if (versionListCheck(service, event.startTime, event.duration, header.m_bVersion) ==
        kVersionKnown) {
        return false;
    }
    uint8_t stored = 0;
    switch (EPG_GetStoredEventVersion(kSchedule, &service, event.startTime, &stored)) {
    case EPG_VERSION_FOUND:
        return replacesStoredVersion(service, event, header.m_bVersion, stored, deletions);
    case EPG_VERSION_OTHER_START:
        EPG_FindOverlappingEvents(&service, event.startTime, event.duration, kSchedule, deletions,
                                  1);
        return true;
    case EPG_VERSION_NO_SERVICE:
        return true;
    default:
        return false;
    }
}

// The kept events of a section, chained in section order.
class EventChain {
public:
    bool empty() const { return nodes_.empty(); }
    EPG_EventNode_t *head() const { return empty() ? nullptr : nodes_.front().get(); }
    void append(std::unique_ptr<EPG_EventNode_t> node) {
        if (!nodes_.empty()) {
            nodes_.back()->m_pstNext = node.get();
        }
        nodes_.push_back(std::move(node));
    }
    template <typename Visit> void forEach(Visit visit) const {
        for (const auto &node : nodes_) {
            visit(*node);
        }
    }

private:
    std::vector<std::unique_ptr<EPG_EventNode_t>> nodes_;
};

// Runs the keep rule on each event in turn and gives the kept ones their
// nodes. A node is allocated before the event it may take is looked at and
// serves the next event when this one is not kept; when none can be
// allocated the walk ends there.
EventChain keptEvents(const EPG_EitHeader_t &header, const std::vector<EitEvent> &events,
                      EPG_EventRefList_t *deletions) {
    const bool schedule = isSchedule(header.m_dwSectionType);
    EventChain kept;
    std::unique_ptr<EPG_EventNode_t> node;
    for (const EitEvent &event : events) {
        if (!node) {
            node.reset(new (std::nothrow) EPG_EventNode_t());
            if (!node) {
                sm_trace_l4(TRACE_MOD_EPG, "EPG_ProcessEventInfo()- SM_Malloc( failed. \r\n");
                break;
            }
        }
        sm_trace_l6(TRACE_MOD_EPG,
                    "EITDataDescriptorCreate_new() - sid=0x%x,event(0x%x)starttime=%lu,"
                    "duration=%lu.\r\n",
                    header.m_wServiceId, event.eventId, static_cast<unsigned long>(event.startTime),
                    static_cast<unsigned long>(event.duration));
        const bool keep = schedule ? keepScheduleEvent(header, event, deletions)
                                   : keepPresentFollowingEvent(header, event, deletions);
        if (keep) {
            fillEventNode(header, event, *node);
            kept.append(std::move(node));
        }
    }
    return kept;
}

// A failed write leaves no row of the section, so its schedule events must
// not count as known: the section is written when it repeats.
void forgetEvents(const EventChain &events) {
    events.forEach([](const EPG_EventNode_t &event) {
        versionListForget(EPG_ServiceId_t{event.m_wServiceId, event.m_wTsId, event.m_wOnId},
                          event.m_dwStartTime);
    });
}

void processEvents(EitSection &section, int32_t offsetSeconds) {
    EPG_EitHeader_t &header = section.header;
    const bool schedule = isSchedule(header.m_dwSectionType);
    const std::vector<EitEvent> events = decodeEitEvents(section.events, offsetSeconds);
    EPG_EventRefList_t deletions{};
    const EventChain kept = keptEvents(header, events, &deletions);
    const uint32_t kind = schedule ? kSchedule : kPresentFollowing;
    if (deletions.m_pstHead != nullptr) {
        EPG_DeleteEvents(&deletions, kind);
    }
    EPG_EventRefListFree(&deletions);
    if (kept.empty()) {
        return;
    }
    header.m_pstEvents = kept.head();
    const uint32_t tableType = schedule ? EPG_SAVE_SCHEDULE_EVENTS : EPG_SAVE_PF_EVENTS;
    if (EPG_SaveTableToDB(tableType, &header, sizeof(header)) != 0 && schedule) {
        forgetEvents(kept);
    }
    header.m_pstEvents = nullptr;
    EPG_EventChangeInfo_t change = changeRecordFor(header);
    kept.forEach(
        [&](const EPG_EventNode_t &event) { addChangedDate(change, event.m_dwStartTime); });
    notifyEventChange(change, kind);
}

} // namespace

} // namespace tavello::epg

extern "C" int EPG_ProcessEitTable(int32_t handle, const uint8_t *section, uint32_t length) {
    (void)handle;
    if (section == nullptr || length == 0) {
        sm_trace_l4(TRACE_MOD_EPG, "EPG_ProcessEitTable()- invalid parameters. \r\n");
        return -1;
    }
    int32_t offsetSeconds = 0;
    uint8_t valid = 0;
    EPG_GetLocalTimeOffset(&offsetSeconds, &valid);
    if (valid == 0) {
        return 0; // the guide waits for the first TOT's local time offset
    }
    tavello::epg::EitSection eit;
    switch (tavello::epg::readEitSection(section, length, &eit)) {
    case tavello::epg::SectionTake::TooShort:
        return 0;
    case tavello::epg::SectionTake::Invalid:
        return -1;
    case tavello::epg::SectionTake::Take:
        break;
    }
    tavello::epg::processEvents(eit, offsetSeconds);
    return 0;
}
