// The demo band's guide week in the receiver's guide, as the receiver stores
// it after visiting every multiplex: each demo service's schedule and
// present/following sections of the demo multiplex maker, handed to the
// guide's own entry for EIT sections, and the service's row of the service
// table. The tests, viewshot and the benchmarks share it.
#ifndef TAVELLO_TESTS_SUPPORT_DEMO_GUIDE_DEMO_GUIDE_WEEK_H
#define TAVELLO_TESTS_SUPPORT_DEMO_GUIDE_DEMO_GUIDE_WEEK_H

#include "demo_band.h"
#include "guide_sections.h"
#include "local_time.h"
#include "programmes.h"

#include <cstdint>
#include <string>
#include <vector>

namespace tavello::test {

// Tuesday 5 March 2024, 20:10 UTC: a time without a change of the local
// time offset in the guide's week.
inline constexpr int64_t kDemoGuideUtc = 1709669400;

// A demo service with its owner and its programmes (UTC starts).
struct DemoGuideService {
    demomux::GuideOwner owner;
    const demomux::DemoService *service;
    std::vector<demomux::Programme> programmes;
};

// Every service of the demo band, in band order, with its programmes from
// the local midnight before nowUtc.
std::vector<DemoGuideService> DemoGuideServices(int64_t nowUtc);

// The receiver clock at nowUtc with the machine's local time offset, as the
// demo band's TOT gives it.
void SetDemoGuideClock(int64_t nowUtc);

// A row of the service table, as the receiver writes it from the SDT.
bool WriteServiceRow(uint16_t originalNetworkId, uint16_t tsId, uint16_t serviceId,
                     const std::string &name, uint8_t serviceType = demomux::kHevcTelevision);

// Sets the clock (SetDemoGuideClock) and writes the week; the guide module
// must be started. False when the guide refused a section or a row.
bool WriteDemoGuideWeek(int64_t nowUtc = kDemoGuideUtc);

// A programme's start and end in guide seconds (local time).
int64_t GuideStartOf(const demomux::Programme &programme, int64_t nowUtc);
int64_t GuideEndOf(const demomux::Programme &programme, int64_t nowUtc);

} // namespace tavello::test

#endif
