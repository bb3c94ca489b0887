/*
 * Builds two transport streams of DVB tables and describes a virtual stick that plays them as PLP
 * 0 and PLP 1 of one multiplex. Each table is made as a body, wrapped into a section, packed by
 * PID in Cycle together with null packets, and written to a file whose path goes into the stick
 * configuration. The ids in the demo namespace tie the pieces together: a PID or service id used
 * in one table has to match the others and the record from DemoService.
 */
#include "demo_multiplex.h"

#include "streamkit/eit_builder.h"
#include "streamkit/si_table_builder.h"
#include "virtual_stick_fixture.h"

namespace tavello::test {

using namespace tavello::streamkit;

namespace {

constexpr size_t kCyclePackets = 500; // half a second
constexpr uint16_t kNullPid = 0x1FFF;
constexpr uint16_t kPatPid = 0x0000;
constexpr uint16_t kNitPid = 0x0010;
constexpr uint16_t kSdtPid = 0x0011;
constexpr uint16_t kEitPid = 0x0012;
constexpr uint16_t kNetworkId = 0x3001;
constexpr int64_t kHour = 3600;

Bytes Language(const char *code) {
    return Bytes(code, code + 3);
}

Bytes DemoPmt() {
    // Each entry after its language is type and magazine in one byte, then the page in BCD. 1 << 3
    // | 1 with 0x00 is the initial page 100; 2 << 3 with 0x88 is a subtitle page, and magazine 0
    // stands for 8, which gives 888.
    const Bytes teletext =
        Cat({Language("ger"), {1 << 3 | 1, 0x00}, Language("ger"), {2 << 3, 0x88}});
    const Bytes subtitling = Cat({Language("ger"), {0x10}, U16(1), U16(1)});
    // Both 0x06 streams are private PES data, so only the descriptors 0x56 and 0x59 tell teletext
    // from subtitles.
    return PmtSection(
        demo::kServiceId,
        PmtBody({},
                {PmtStream(0x24, demo::kVideoPid),
                 PmtStream(0x11, demo::kGermanPid, Descriptor(0x0A, Cat({Language("ger"), {0}}))),
                 PmtStream(0x03, demo::kEnglishPid, Descriptor(0x0A, Cat({Language("eng"), {0}}))),
                 PmtStream(0x06, demo::kTeletextPid, Descriptor(0x56, teletext)),
                 PmtStream(0x06, demo::kSubtitlePid, Descriptor(0x59, subtitling))}));
}

// Receivers take an SDT with an unchanged version as a repeat, so a caller that changes the name
// should raise the version too.
Bytes Sdt(uint16_t serviceId, const std::string &name, uint8_t version = 0) {
    return SdtSection(
        demo::kTsId,
        SdtBody(demo::kOnId,
                {SdtService(serviceId, ServiceDescriptor(0x1F, Text("Demo"), Text(name)))}),
        version);
}

Bytes Nit() {
    // Extension descriptor with the T2 delivery tag 0x04, then PLP 0 and T2 system id 1.
    const Bytes t2Delivery = Descriptor(0x7F, {0x04, 0x00, 0x00, 0x01});
    return NitSection(kNetworkId, NitBody(Descriptor(0x40, Text("Demo network")),
                                          {NitStream(demo::kTsId, demo::kOnId, t2Delivery)}));
}

EitService DemoEitService() {
    return EitService{demo::kServiceId, demo::kTsId, demo::kOnId};
}

EitEvent Programme(uint16_t id, int64_t startUtc, uint32_t duration, const std::string &name) {
    return EitEvent{
        id, startUtc, duration,
        Cat({ShortEventDescriptor("ger", name, "Demo"), ContentDescriptor({{0x10, 0}})})};
}

// Present and following around the stick's time, and two days of schedule.
std::vector<Bytes> Eit() {
    // The stick starts at 12:00 UTC, so the present event runs from 11:30 to 12:30 and the
    // following one to 13:30.
    const int64_t present = demo::kUtcStart - kHour / 2;
    std::vector<Bytes> sections = {
        EitSectionOf(0x4E, DemoEitService(), 1, {Programme(1, present, kHour, "Jetzt")}, 0, 1),
        EitSectionOf(0x4E, DemoEitService(), 1, {Programme(2, present + kHour, kHour, "Danach")}, 1,
                     1),
    };
    std::vector<EitEvent> schedule;
    // Starts run from 06:00 on the first day to 04:00 on the third, two hours apart without gaps.
    // Ids 100 to 123 stay clear of 1 and 2 above.
    for (uint16_t i = 0; i < 24; ++i) {
        const int64_t start = demo::kUtcStart - 6 * kHour + i * 2 * kHour;
        schedule.push_back(Programme(100 + i, start, 2 * kHour, "Sendung " + std::to_string(i)));
    }
    sections.push_back(EitSectionOf(0x50, DemoEitService(), 1, schedule));
    return sections;
}

TsPackets Cycle(const std::vector<std::pair<uint16_t, std::vector<Bytes>>> &tables) {
    TsPacketiser packetiser;
    TsPackets packets;
    for (const auto &[pid, sections] : tables) {
        packets += packetiser.Sections(pid, sections);
    }
    // Padding only fills up to the minimum: tables that need more than 500 packets make a longer
    // cycle and are not cut.
    while (packets.size() < kCyclePackets) {
        packets.push_back(packetiser.Payload(kNullPid, false, {0xFF}));
    }
    return packets;
}

} // namespace

dvb_service_t DemoService() {
    dvb_service_t service{};
    service.m_stService = ServiceKey{demo::kOnId,      demo::kTsId, demo::kServiceId,
                                     TUNER_TYPE_DVBT2, 0,           demo::kFrequencyKhz};
    service.m_bIsVaild = 1;
    // The same service type as in the descriptor that Sdt builds.
    service.m_bSerType = 0x1F;
    service.m_bPlpId = 0;
    service.m_bProfileType = 0;
    return service;
}

// Only the SDT depends on the arguments; the other tables carry the same content in each file.
std::string WriteDemoPlp0Stream(const std::string &fileName, uint8_t sdtVersion,
                                const std::string &serviceName) {
    const Bytes pat = PatSection(demo::kTsId, {{demo::kServiceId, demo::kPmtPid}});
    return WriteTsFile(fileName, Cycle({{kPatPid, {pat}},
                                        {demo::kPmtPid, {DemoPmt()}},
                                        {kSdtPid, {Sdt(demo::kServiceId, serviceName, sdtVersion)}},
                                        {kNitPid, {Nit()}},
                                        {kEitPid, Eit()}}));
}

vstick::VirtualStickConfig DemoStickConfig(uint32_t timeDelayMs) {
    // PLP 1 reuses the transport stream id, PMT PID and video PID of PLP 0. They do not clash
    // because each PLP is a stream of its own.
    const Bytes plp1Pat = PatSection(demo::kTsId, {{demo::kPlp1ServiceId, demo::kPmtPid}});
    const TsPackets plp1 = Cycle(
        {{kPatPid, {plp1Pat}},
         {demo::kPmtPid,
          {PmtSection(demo::kPlp1ServiceId, PmtBody({}, {PmtStream(0x24, demo::kVideoPid)}))}},
         {kSdtPid, {Sdt(demo::kPlp1ServiceId, "Demo 2")}}});

    vstick::VirtualStickConfig config =
        OneMultiplexConfig(WriteDemoPlp0Stream("demo-plp0.ts"), kOnePacketPerMs, true);
    // A reference into config, so the settings below land in the returned value.
    vstick::MultiplexConfig &mux = config.multiplexes[0];
    mux.frequencyKhz = demo::kFrequencyKhz;
    mux.plps.push_back({1, 1, WriteTsFile("demo-plp1.ts", plp1)});
    mux.strength = 80;
    mux.quality = 70;
    mux.time.utcStart = demo::kUtcStart;
    mux.time.offsetMinutes = demo::kOffsetMinutes;
    mux.time.delayMs = timeDelayMs;
    mux.time.intervalMs = 5000;
    config.info = "K1##V1.2-105##M7##0001E240";
    return config;
}

} // namespace tavello::test
