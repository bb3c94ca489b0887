// A generated DVB-T2 demo multiplex for the receiver scenarios: tables only
// (PAT, PMT, SDT, NIT, EIT present/following and schedule) among null
// packets, one packet per millisecond at kOnePacketPerMs. PLP 0 carries the
// demo service with HEVC video, German and English audio, teletext and DVB
// subtitles; PLP 1 carries a second service.
#ifndef TAVELLO_TESTS_SI_DEMO_MULTIPLEX_H
#define TAVELLO_TESTS_SI_DEMO_MULTIPLEX_H

#include "si/dvb_service.h"
#include "si/tuner_base_param.h"
#include "vstick_config.h"

#include <cstdint>
#include <string>

namespace tavello::test {

namespace demo {
inline constexpr uint16_t kOnId = 0x2135;
inline constexpr uint16_t kTsId = 0x0A01;
inline constexpr uint16_t kServiceId = 0x0101;
inline constexpr uint16_t kPlp1ServiceId = 0x0201;
inline constexpr uint16_t kPmtPid = 0x0100;
inline constexpr uint16_t kVideoPid = 0x0200;
inline constexpr uint16_t kGermanPid = 0x0201;
inline constexpr uint16_t kEnglishPid = 0x0202;
inline constexpr uint16_t kTeletextPid = 0x0203;
inline constexpr uint16_t kSubtitlePid = 0x0204;
inline constexpr uint32_t kFrequencyKhz = 474000;
// The broadcast time the stick's TDT and TOT start from: 2026-01-01 12:00
// UTC, one hour ahead in Germany.
inline constexpr int64_t kUtcStart = 1767268800;
inline constexpr int kOffsetMinutes = 60;
} // namespace demo

// The demo service as the original list holds it.
dvb_service_t DemoService();

// A stick playing the demo multiplex (the streams are written to the test's
// temporary folder) with time tables from demo::kUtcStart, the first of them
// delayMs into the playout.
vstick::VirtualStickConfig DemoStickConfig(uint32_t timeDelayMs = 0);

// Writes PLP 0's stream to the test's temporary folder with this SDT version
// and name of the demo service (as a broadcast that renamed it); its path.
std::string WriteDemoPlp0Stream(const std::string &fileName, uint8_t sdtVersion = 0,
                                const std::string &serviceName = "Demo HD");

} // namespace tavello::test

#endif
