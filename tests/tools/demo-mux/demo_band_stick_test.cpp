// The demo band's stick.json through the virtual stick's own loader, and
// every PLP played by the virtual stick: the stream loops without a break
// of the continuity counters and carries the time of the stick's clock.
#include "demo_band_run.h"
#include "module_script_config.h"
#include "stick_identity.h"
#include "streamkit/ts_reader.h"
#include "test_clock.h"
#include "virtual_stick_device.h"
#include "vstick_config.h"

#include <filesystem>

namespace tavello::test {

using namespace tavello::streamkit;
namespace {

namespace fs = std::filesystem;

using DemoBandStick = DemoBandTest;

// Loads stick.json through the loaders of the stick and of its module, then plays the band from
// the virtual stick under a test clock. Play moves that clock and gathers the packets read, and
// SectionStarts picks table sections out of them for the checks of stream id and time. The order
// is clock, device, plug, then for each PLP a lock before its reads.
constexpr size_t kReadPackets = 256;
constexpr uint16_t kTimePid = 0x14;
constexpr uint8_t kTdtTableId = 0x70;
// 2026-01-01, the day the test clock starts on.
constexpr uint16_t kTestClockMjd = 61041;

// An ASSERT cannot be used in a function that returns a value, so a failed load is reported here
// and the caller goes on with a default configuration.
vstick::VirtualStickConfig LoadConfig(const std::string &folder) {
    std::string error;
    std::optional<vstick::VirtualStickConfig> config =
        vstick::loadVirtualStickConfig(folder + "/stick.json", &error);
    EXPECT_TRUE(config) << error;
    return config.value_or(vstick::VirtualStickConfig{});
}

// Reads count packets or more from the locked stick, moving the clock on as
// they fall due.
TsPackets Play(vstick::VirtualStickDevice &device, os::TestClock &clock, size_t count) {
    const uint64_t readMs = kReadPackets * 1000 / demomux::kPacketsPerSecond;
    std::vector<uint8_t> buffer(kReadPackets * kTsPacketSize);
    TsPackets played;
    // Whole reads are added, so the result may run up to 255 packets past count.
    while (played.size() < count) {
        clock.advance(readMs);
        const int bytes = device.hostRead(device.enumeration(), usb::kStickTsInEndpoint,
                                          buffer.data(), static_cast<int>(buffer.size()), 1000);
        // Leaving the loop keeps a stick that delivers nothing from holding the test forever; the
        // caller still gets what was played before.
        if (bytes <= 0) {
            ADD_FAILURE() << "read failed: " << bytes;
            break;
        }
        TsPackets chunk = SplitPackets(buffer.data(), static_cast<size_t>(bytes));
        played.insert(played.end(), chunk.begin(), chunk.end());
    }
    return played;
}

// The table ids and first payload bytes of the sections that start packets
// of the PID.
std::vector<Bytes> SectionStarts(const TsPackets &packets, uint16_t pid) {
    std::vector<Bytes> starts;
    for (const TsPacket &packet : packets) {
        const TsHeader header = ReadHeader(packet);
        if (header.pid == pid && header.unitStart && header.payloadOffset < kTsPacketSize) {
            // The first payload byte is the pointer field, the number of bytes before the new
            // section. With the payload at 4 and a pointer of 0 the section starts at byte 5. The
            // copy ends with the packet, so a longer section is cut off.
            const size_t at = header.payloadOffset + 1 + packet[header.payloadOffset];
            starts.emplace_back(packet.begin() + at, packet.end());
        }
    }
    return starts;
}

TEST_F(DemoBandStick, StickJsonNamesEveryMultiplexAndPlpOfTheBand) {
    const vstick::VirtualStickConfig config = LoadConfig(folder_);
    EXPECT_EQ(config.vendorId, 0x2012);
    EXPECT_EQ(config.productId, 0x0813);
    EXPECT_EQ(config.info, "K1##V1.2-105##M7##0001E240");
    EXPECT_EQ(config.type.substr(0, 4), "0041");
    const auto &band = demomux::TheDemoBand().multiplexes;
    ASSERT_EQ(config.multiplexes.size(), band.size());
    for (size_t m = 0; m < band.size(); ++m) {
        const vstick::MultiplexConfig &mux = config.multiplexes[m];
        EXPECT_EQ(mux.frequencyKhz, band[m].frequencyKhz);
        EXPECT_EQ(mux.system, "T2");
        EXPECT_EQ(mux.bandwidthMhz, 8u);
        EXPECT_EQ(mux.bitrate, demomux::kMuxBitrate);
        EXPECT_TRUE(mux.injectTime);
        ASSERT_EQ(mux.plps.size(), band[m].plps.size());
        for (size_t p = 0; p < mux.plps.size(); ++p) {
            EXPECT_EQ(mux.plps[p].id, band[m].plps[p].id);
            // Compares the files and not the spelling of their paths, so a relative and an
            // absolute path to one file agree.
            EXPECT_TRUE(fs::equivalent(mux.plps[p].tsPath,
                                       PlpStreamPath(folder_, band[m], band[m].plps[p])));
        }
    }
    EXPECT_EQ(config.multiplexes[1].plps.size(), 2u) << "the band's multiplex with two PLPs";
}

TEST_F(DemoBandStick, StickJsonGivesTheModuleAMenuWithAPinEnquiry) {
    std::string error;
    const std::optional<vstick::ModuleScriptConfig> module =
        vstick::loadModuleScriptConfig(folder_ + "/stick.json", &error);
    ASSERT_TRUE(module) << error;
    const vstick::MmiEntry &main = module->menus.at(vstick::kMainEntry);
    EXPECT_EQ(main.kind, vstick::MmiEntry::Kind::Menu);
    EXPECT_EQ(main.title, "Tavello CAM");
    EXPECT_EQ(main.subTitle, "Main menu");
    EXPECT_FALSE(main.bottom.empty());
    EXPECT_EQ(main.items, (std::vector<std::string>{"Smartcard", "-", "Change PIN", "Info"}));
    ASSERT_EQ(main.next.size(), 4u);
    // The entries of next run parallel to items, so index 2 is where "Change PIN" leads.
    const vstick::MmiEntry &pin = module->menus.at(main.next[2]);
    EXPECT_EQ(pin.kind, vstick::MmiEntry::Kind::Enquiry);
    EXPECT_TRUE(pin.blind);
    EXPECT_EQ(pin.answerLength, 4);
    EXPECT_EQ(pin.nextOnAnswer, vstick::kCloseEntry);
}

TEST_F(DemoBandStick, EveryPlpLoopsSeamlesslyWithTheTimeOfTheSticksClock) {
    os::ScopedTestClock clock;
    auto device = vstick::VirtualStickDevice::create(LoadConfig(folder_));
    device->plug();
    for (const BandPlp &plp : BandPlps()) {
        ASSERT_TRUE(device->lock(plp.mux->frequencyKhz, plp.plp->id));
        const size_t loop = ReadTsFile(StreamOf(plp)).size();
        // One and a half rounds carry the playback over the seam of the loop: a file of 1000
        // packets means at least 1500 read.
        const TsPackets played = Play(*device, *clock, loop + loop / 2);

        ContinuityChecker counters;
        counters.Feed(played);
        EXPECT_EQ(counters.Breaks(), 0u) << StreamOf(plp);
        const std::vector<Bytes> pats = SectionStarts(played, 0x0000);
        ASSERT_FALSE(pats.empty());
        // Bytes 3 and 4 of a PAT section hold the transport stream id, which ties the packets to
        // the locked PLP.
        EXPECT_EQ(pats.front()[3] << 8 | pats.front()[4], plp.plp->tsId);
        size_t tdts = 0;
        for (const Bytes &section : SectionStarts(played, kTimePid)) {
            if (section[0] == kTdtTableId) {
                // The TDT's time begins with a two-byte Modified Julian Date, 0xEE 0x71 for 61041.
                // Each PLP played moves the clock on, and the check holds while it stays within
                // its first day.
                EXPECT_EQ(section[3] << 8 | section[4], kTestClockMjd);
                ++tdts;
            }
        }
        // One and a half rounds can hold one or two TDTs, depending on where playback begins and
        // where the table lies in the loop, so a change to either or to the length played can
        // change this number.
        EXPECT_EQ(tdts, 2u) << "one TDT in each round of the loop";
    }
}

} // namespace
} // namespace tavello::test
