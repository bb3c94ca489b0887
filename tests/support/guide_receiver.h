// The receiver's programme guide as the user-interface tests use it: the
// test process's data folder, the guide module started as the receiver
// start-up starts it, the receiver clock set to a chosen time, and schedule
// events written through the guide's own entry for EIT sections.
#ifndef TAVELLO_TEST_SUPPORT_GUIDE_RECEIVER_H
#define TAVELLO_TEST_SUPPORT_GUIDE_RECEIVER_H

#include "data_folder.h"

#include "ciresource/dt_clock.h"
#include "runtime/sm.h"
#include "si/epg_ingest.h"
#include "si/epg_time.h"
#include "streamkit/eit_builder.h"

#include <algorithm>
#include <string>
#include <vector>

namespace tavello::test {

// Once per process, before any guide query.
inline void StartGuide() {
    InstallDataFolder();
    SM_Init();
    EPG_Init();
    dt_set_local_time_offset(0, 1);
}

// The receiver clock shows these guide seconds now (no local time offset);
// it runs on with the program's clock (set it after installing a test
// clock).
inline void SetReceiverTime(int64_t seconds) {
    int32_t year = 1970, month = 1, day = 1, hour = 0, minute = 0, second = 0;
    EPG_SecondsToDate(seconds, &year, &month, &day, &hour, &minute, &second);
    const DT_SystemTime_t time{
        static_cast<uint16_t>(year),  static_cast<uint16_t>(month), 0,
        static_cast<uint16_t>(day),   static_cast<uint16_t>(hour),  static_cast<uint16_t>(minute),
        static_cast<uint16_t>(second)};
    dt_set_utc_time(&time);
}

struct GuideEvent {
    int64_t start;
    uint32_t duration;
    std::string title;
};

// Writes schedule events of a service of the actual transport stream as EIT
// schedule sections of one version (at most 20 events a section); true when
// the guide took every section. An event overlapping a stored one replaces
// it, as on air. Event ids count up from firstEventId.
inline bool WriteSchedule(uint16_t networkId, uint16_t tsId, uint16_t serviceId,
                          const std::vector<GuideEvent> &events, uint8_t version = 1,
                          uint16_t firstEventId = 1) {
    constexpr size_t kPerSection = 20;
    const size_t sections = std::max<size_t>(1, (events.size() + kPerSection - 1) / kPerSection);
    bool taken = true;
    for (size_t s = 0; s < sections; ++s) {
        std::vector<streamkit::EitEvent> eit;
        for (size_t i = s * kPerSection; i < std::min(events.size(), (s + 1) * kPerSection); ++i) {
            eit.push_back(streamkit::EitEvent{
                static_cast<uint16_t>(firstEventId + i), events[i].start, events[i].duration,
                streamkit::ShortEventDescriptor("deu", events[i].title, "")});
        }
        const streamkit::Bytes section = streamkit::EitSectionOf(
            0x50, streamkit::EitService{serviceId, tsId, networkId}, version, eit,
            static_cast<uint8_t>(s), static_cast<uint8_t>(sections - 1));
        taken =
            EPG_ProcessEitTable(0, section.data(), static_cast<uint32_t>(section.size())) == 0 &&
            taken;
    }
    return taken;
}

} // namespace tavello::test

#endif
