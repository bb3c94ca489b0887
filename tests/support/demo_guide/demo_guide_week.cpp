/*
 * Feeds the demo band's programmes straight into the receiver's guide, with no stream or tuner in
 * between. WriteDemoGuideWeek sets the receiver clock, then turns each service's programmes into
 * EIT sections and writes the service's row. Sections, clock and local offset all come from the
 * same nowUtc, so a test must pass that same value to GuideStartOf and GuideEndOf when it looks
 * for a programme in the guide.
 */
#include "demo_guide_week.h"

#include "guide_receiver.h"

#include "epg_service_row.h"
#include "si/epg_ingest.h"

#include <algorithm>
#include <cstring>

namespace tavello::test {

using namespace tavello::demomux;

namespace {

// Header and CRC of an EIT section.
constexpr size_t kEmptyEitSection = 18;

} // namespace

std::vector<DemoGuideService> DemoGuideServices(int64_t nowUtc) {
    const LocalClock clock = LocalClockAt(nowUtc);
    std::vector<DemoGuideService> services;
    const DemoBand &band = TheDemoBand();
    for (const DemoMultiplex &multiplex : band.multiplexes) {
        for (const DemoPlp &plp : multiplex.plps) {
            for (const DemoService &service : plp.services) {
                // Each PLP counts as a transport stream of its own. The service pointer points
                // into the band, not to a copy.
                services.push_back({GuideOwner{service.serviceId, plp.tsId, band.originalNetworkId},
                                    &service, ProgrammesOf(service, clock)});
            }
        }
    }
    return services;
}

void SetDemoGuideClock(int64_t nowUtc) {
    const LocalClock clock = LocalClockAt(nowUtc);
    SetReceiverTime(nowUtc);
    dt_set_local_time_offset(static_cast<int16_t>(clock.offsetMinutes), 1);
}

bool WriteServiceRow(uint16_t originalNetworkId, uint16_t tsId, uint16_t serviceId,
                     const std::string &name, uint8_t serviceType) {
    dvb_service_t row{};
    row.m_stService = ServiceKey{originalNetworkId, tsId, serviceId, 3, 0, 0};
    row.m_bSerType = serviceType;
    // A name longer than the field is cut; a shorter one is followed by the zero bytes of row{}.
    row.m_bSerNameLen = static_cast<uint8_t>(std::min(name.size(), sizeof(row.m_pbServiceName)));
    std::memcpy(row.m_pbServiceName, name.data(), row.m_bSerNameLen);
    return EPG_UpdateSdtServiceInfo(&row, 1) == 0;
}

bool WriteDemoGuideWeek(int64_t nowUtc) {
    SetDemoGuideClock(nowUtc);
    bool taken = true;
    // The guide answers -1 for a section without events (the maker sends
    // the empty segments of the schedule so); only sections with events
    // must be taken.
    const auto process = [&taken](const std::vector<Bytes> &sections) {
        for (const Bytes &section : sections) {
            const int result =
                EPG_ProcessEitTable(0, section.data(), static_cast<uint32_t>(section.size()));
            taken = (result == 0 || section.size() <= kEmptyEitSection) && taken;
        }
    };
    for (const DemoGuideService &demo : DemoGuideServices(nowUtc)) {
        process(ScheduleOf(demo.owner, demo.programmes));
        process(PresentFollowingOf(demo.owner, demo.programmes, nowUtc));
        // The write stands before "&& taken" so that the row is written even after an earlier
        // refusal.
        taken = WriteServiceRow(demo.owner.originalNetworkId, demo.owner.tsId, demo.owner.serviceId,
                                demo.service->name, demo.service->serviceType) &&
                taken;
    }
    return taken;
}

// The offset is the one at nowUtc, not at the programme's start. With 60 minutes, 1709669400
// becomes 1709673000.
int64_t GuideStartOf(const Programme &programme, int64_t nowUtc) {
    return programme.startUtc + int64_t{LocalClockAt(nowUtc).offsetMinutes} * 60;
}

int64_t GuideEndOf(const Programme &programme, int64_t nowUtc) {
    return GuideStartOf(programme, nowUtc) + programme.durationSeconds;
}

} // namespace tavello::test
