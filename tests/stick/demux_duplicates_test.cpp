// Packets sent twice in a row (same counter, same payload) on the section
// and the PES path: the repeat is skipped, a real counter jump still drops,
// and a new packet that only shares the last counter is taken (a hand-made
// one, and a real capture recorded so that it starts over on that counter).
#include "demux_recorder.h"
#include "streamkit/pes_builder.h"
#include "streamkit/ts_reader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

namespace tavello::test {

using namespace tavello::streamkit;
namespace {

constexpr uint16_t kSdtPid = 0x0011;
constexpr uint16_t kTeletextPid = 0x0240;

TsPackets EachTwice(const TsPackets &packets) {
    TsPackets twice;
    for (const TsPacket &packet : packets) {
        twice.push_back(packet);
        twice.push_back(packet);
    }
    return twice;
}

Bytes SectionOf(size_t bodySize, uint8_t seed) {
    LongSection section;
    section.tableId = 0x42;
    section.privateBit = true;
    section.body.resize(bodySize);
    for (size_t i = 0; i < bodySize; ++i) {
        section.body[i] = static_cast<uint8_t>(i * 7 + seed);
    }
    return BuildSection(section);
}

using DemuxDuplicateTest = DemuxFixture;

TEST_F(DemuxDuplicateTest, SectionsSentTwiceArriveOnceAndWhole) {
    int32_t handle = OpenSection(kSdtPid, {0xFF42}, true);
    std::vector<Bytes> sections = {SectionOf(400, 1), SectionOf(30, 2), SectionOf(900, 3)};
    Feed(EachTwice(ts_.Sections(kSdtPid, sections)));
    EXPECT_EQ(sections, Received(handle));
}

TEST_F(DemuxDuplicateTest, PesSentTwiceArrivesOnceWithItsOwnBytes) {
    int32_t handle = OpenPes(kTeletextPid);
    std::vector<Bytes> pes = {PesOfSize(1006), PesOfSize(100), PesOfSize(700)};
    TsPackets packets;
    for (const Bytes &one : pes) {
        packets += ts_.Pes(kTeletextPid, one);
    }
    Feed(EachTwice(packets));
    EXPECT_EQ(pes, Received(handle));
}

TEST_F(DemuxDuplicateTest, CounterJumpAfterADuplicateStillDropsTheSection) {
    int32_t handle = OpenSection(kSdtPid, {}, true);
    TsPackets packets = ts_.Sections(kSdtPid, {SectionOf(400, 4)});
    ASSERT_EQ(3u, packets.size());
    TsPackets damaged = {packets[0], packets[0], packets[2]};
    Bytes next = SectionOf(40, 5);
    damaged += ts_.Sections(kSdtPid, {next});
    Feed(damaged);
    EXPECT_EQ(std::vector<Bytes>{next}, Received(handle));
}

void SetCounter(TsPacket &packet, uint8_t counter) {
    packet[3] = static_cast<uint8_t>((packet[3] & 0xF0) | (counter & 0x0F));
}

uint8_t CounterOf(const TsPacket &packet) {
    return packet[3] & 0x0F;
}

// The next section's first packet carries the counter of the packet before
// it, as after a loss of 16 packets between two sections: it is new data.
TEST_F(DemuxDuplicateTest, ANewPacketWithTheLastCounterIsTaken) {
    int32_t handle = OpenSection(kSdtPid, {0xFF42}, true);
    const Bytes first = SectionOf(300, 6);
    const Bytes second = SectionOf(300, 7);
    TsPackets packets = ts_.Sections(kSdtPid, {first});
    TsPackets next = ts_.Sections(kSdtPid, {second});
    uint8_t counter = CounterOf(packets.back());
    for (TsPacket &packet : next) {
        SetCounter(packet, counter++);
    }
    packets += next;
    Feed(packets);
    EXPECT_EQ((std::vector<Bytes>{first, second}), Received(handle));
}

// A capture whose last EIT packet and first one (the start of schedule
// section 144 of service 793) carry the same counter, played twice over as
// a recorder loops it: the section arrives in both rounds.
TEST_F(DemuxDuplicateTest, RecordingStartedOverOnTheLastCounterKeepsItsFirstSection) {
    const std::string path =
        std::string(TAVELLO_TESTDATA) +
        "/streams/dvbttelevizor/MPEGTSAnalyzator_TestData_PID_0_16_17_18_410.ts";
    if (!std::filesystem::exists(path)) {
        GTEST_SKIP() << "capture not found: " << path;
    }
    constexpr uint16_t kEitPid = 0x12;
    TsPackets eit;
    for (const TsPacket &packet : ReadTsFile(path)) {
        if (ReadHeader(packet).pid == kEitPid) {
            eit.push_back(packet);
        }
    }
    ASSERT_FALSE(eit.empty());
    ASSERT_EQ(CounterOf(eit.front()), CounterOf(eit.back()));
    int32_t handle = OpenSection(kEitPid, {0xF050}, true);
    Feed(eit);
    Feed(eit);
    const auto isSection144Of793 = [](const Bytes &section) {
        return section[0] == 0x50 && ((section[3] << 8) | section[4]) == 793 && section[6] == 144;
    };
    const std::vector<Bytes> received = Received(handle);
    EXPECT_EQ(2, std::count_if(received.begin(), received.end(), isSection144Of793));
}

} // namespace
} // namespace tavello::test
