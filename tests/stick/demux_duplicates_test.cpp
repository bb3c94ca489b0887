// Packets sent twice in a row (same counter, same payload) on the section
// and the PES path: the repeat is skipped, a real counter jump still drops.
#include "demux_recorder.h"
#include "streamkit/pes_builder.h"

#include <gtest/gtest.h>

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

} // namespace
} // namespace tavello::test
