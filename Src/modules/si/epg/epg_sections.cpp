// One EIT section into the database: its kept events replace the stored
// events they supersede, and the user interface hears which dates changed.
#include "epg_event_delete.h"
#include "epg_event_walk.h"
#include "epg_keep_rules.h"
#include "epg_notify.h"
#include "epg_save_table.h"
#include "epg_tables.h"
#include "epg_version_list.h"
#include "runtime/sm_trace.h"
#include "si/epg_ingest.h"
#include "si/epg_time.h"

namespace tavello::epg {

namespace {

bool isSchedule(uint32_t sectionType) {
    return sectionType == EPG_SECTION_SCHEDULE_ACTUAL || sectionType == EPG_SECTION_SCHEDULE_OTHER;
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
    EPG_EventRefList_t deletions{};
    const EventChain kept =
        walkEvents(header, section.events, offsetSeconds, [&](const EPG_EventNode_t &event) {
            return schedule ? keepScheduleEvent(event, &deletions)
                            : keepPresentFollowingEvent(event, &deletions);
        });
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
    notifyEventChange(change, schedule ? EPG_CHANGE_SCHEDULE : EPG_CHANGE_PRESENT_FOLLOWING);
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
