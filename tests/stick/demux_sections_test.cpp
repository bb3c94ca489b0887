// Section filters: reassembly over packets, filter words, CRC check and the
// packets that must be dropped.
#include "demux_recorder.h"
#include "mpegts/section.h"

#include <gtest/gtest.h>

namespace tavello::test {
namespace {

constexpr uint16_t kPatPid = 0x0000;
constexpr uint16_t kSdtPid = 0x0011;

Bytes Pat(uint8_t version, uint16_t tsId = 1) {
    LongSection pat;
    pat.tableId = 0x00;
    pat.tableIdExtension = tsId;
    pat.version = version;
    pat.body = PatBody({{1, 0x100}, {2, 0x200}});
    return BuildSection(pat);
}

// An SDT-like section with a body of the given size and recognisable bytes.
Bytes LongSectionOf(size_t bodySize, uint8_t tableId = 0x42, uint8_t seed = 0) {
    LongSection section;
    section.tableId = tableId;
    section.privateBit = true;
    section.body.resize(bodySize);
    for (size_t i = 0; i < bodySize; ++i) {
        section.body[i] = static_cast<uint8_t>(i + seed);
    }
    return BuildSection(section);
}

using DemuxSectionTest = DemuxFixture;

TEST(DemuxCrc32Test, GivesTheCheckValueAndZeroOverAWholeSection) {
    const uint8_t check[] = {'1', '2', '3', '4', '5', '6', '7', '8', '9'};
    EXPECT_EQ(0x0376E6E7u, Demux_Crc32(check, sizeof check));
    Bytes section = LongSectionOf(300);
    EXPECT_EQ(0u, Demux_Crc32(section.data(), static_cast<uint32_t>(section.size())));
}

TEST_F(DemuxSectionTest, PatFilterDropsCorruptedAndForeignSections) {
    int32_t handle = OpenSection(kPatPid, {0xFF00}, true);
    ASSERT_NE(DEMUX_INVALID_HANDLE, handle);

    TsPackets corrupted = ts_.Sections(kPatPid, {Pat(1)});
    CorruptByte(corrupted[0], 4 + 1 + 9); // a byte of the PAT body
    TsPackets stream = ts_.Sections(kPatPid, {Pat(0)});
    stream += corrupted;
    stream += ts_.Sections(kPatPid, {LongSectionOf(20, 0x02)}); // not table 0
    stream += ts_.Sections(kPatPid, {Pat(2)});
    Feed(stream);

    EXPECT_EQ((std::vector<Bytes>{Pat(0), Pat(2)}), Received(handle));
}

TEST_F(DemuxSectionTest, FilterWordsMaskAndMatchSectionBytes) {
    struct Case {
        std::vector<uint16_t> words;
        bool crc;
        bool corrupt;
        bool delivered;
    };
    const Case cases[] = {
        {{}, true, false, true},
        {{0xFF00, 0x0000, 0x0000, 0xFF00, 0xFF07}, true, false, true}, // tsid 0x0007
        {{0xFF00, 0x0000, 0x0000, 0xFF00, 0xFF08}, true, false, false},
        {{0xF000, 0x0000, 0x0000, 0x0000, 0x0F07}, true, false, true}, // masked nibbles only
        {{0x00FF}, true, false, true},                                 // mask 0 matches all
        {{}, false, true, true},                                       // CRC not asked for
        {{}, true, true, false},
    };
    for (const Case &c : cases) {
        Demux_Init();
        int32_t handle = OpenSection(kPatPid, c.words, c.crc);
        TsPackets packets = ts_.Sections(kPatPid, {Pat(3, 0x0007)});
        if (c.corrupt) {
            CorruptByte(packets[0], 4 + 1 + 10);
        }
        Feed(packets);
        EXPECT_EQ(c.delivered ? 1u : 0u, Count(handle))
            << "words " << c.words.size() << " crc " << c.crc << " corrupt " << c.corrupt;
        DemuxRecorder::Instance().Clear();
    }
}

TEST_F(DemuxSectionTest, SectionsSharingPacketsAreAllDeliveredInOrder) {
    int32_t handle = OpenSection(kSdtPid, {}, true);
    // Two small ones with stuffing after them, then sections that start in
    // the middle of packets and run over several packets, up to the largest
    // section there is.
    std::vector<Bytes> first = {LongSectionOf(20, 0x42, 1), LongSectionOf(30, 0x46, 2)};
    std::vector<Bytes> second = {LongSectionOf(300, 0x42, 3), LongSectionOf(50, 0x46, 4),
                                 LongSectionOf(250, 0x42, 5), LongSectionOf(4084, 0x46, 6)};
    TsPackets packets = ts_.Sections(kSdtPid, first);
    ASSERT_EQ(1u, packets.size());
    packets += ts_.Sections(kSdtPid, second, Stuffing::Adaptation);
    Feed(packets);

    std::vector<Bytes> all = first;
    all.insert(all.end(), second.begin(), second.end());
    EXPECT_EQ(all, Received(handle));
}

TEST_F(DemuxSectionTest, PacketWithoutPayloadInsideASectionChangesNothing) {
    int32_t handle = OpenSection(kSdtPid, {0xFF42}, true);
    Bytes section = LongSectionOf(400);
    TsPackets packets = ts_.Sections(kSdtPid, {section});
    ASSERT_EQ(3u, packets.size());
    packets.insert(packets.begin() + 1, ts_.AdaptationOnly(kSdtPid));
    Feed(packets);
    EXPECT_EQ(std::vector<Bytes>{section}, Received(handle));
}

TEST_F(DemuxSectionTest, ContinuityJumpDropsTheSectionUntilTheNextUnitStart) {
    int32_t handle = OpenSection(kSdtPid, {}, true);
    TsPackets packets = ts_.Sections(kSdtPid, {LongSectionOf(400, 0x42, 1)});
    ASSERT_EQ(3u, packets.size());
    packets.erase(packets.begin() + 1); // the counter jumps mid-section
    Bytes next = LongSectionOf(40, 0x42, 2);
    packets += ts_.Sections(kSdtPid, {next});
    Feed(packets);
    EXPECT_EQ(std::vector<Bytes>{next}, Received(handle));
}

TEST_F(DemuxSectionTest, DamagedPacketsAreDroppedWithoutReadingPastThem) {
    int32_t handle = OpenSection(kPatPid, {0xFF00}, true);
    TsPackets packets;
    // Pointer field pointing past the end of the packet.
    Bytes payload(184, 0x00);
    payload[0] = 190;
    packets.push_back(ts_.Payload(kPatPid, true, payload));
    // Adaptation field of 183 bytes: no room left for a payload.
    TsPacket noRoom = ts_.Payload(kPatPid, true, Bytes(184, 0x00));
    noRoom[3] = static_cast<uint8_t>((noRoom[3] & 0x0F) | 0x30);
    noRoom[4] = 183;
    packets.push_back(noRoom);
    // A section of length 0 and one cut short at the end of the stream.
    packets.push_back(ts_.Payload(kPatPid, true, Bytes{0x00, 0x00, 0xB0, 0x00}));
    packets += ts_.Sections(kPatPid, {Pat(4)});
    Feed(packets);
    TsPackets cut = ts_.Sections(kPatPid, {LongSectionOf(400, 0x00)});
    Feed(cut[0]);
    EXPECT_EQ(std::vector<Bytes>{Pat(4)}, Received(handle));
}

TEST_F(DemuxSectionTest, ShortSectionWithoutCrcIsDeliveredWhole) {
    int32_t handle = OpenSection(0x0014, {0xFF70}, false);
    Bytes tdt = BuildShortSection(0x70, {0xE9, 0x3C, 0x12, 0x34, 0x56});
    Feed(ts_.Sections(0x0014, {tdt}));
    ASSERT_EQ(std::vector<Bytes>{tdt}, Received(handle));
    EXPECT_EQ(8u, tdt.size());
}

} // namespace
} // namespace tavello::test
