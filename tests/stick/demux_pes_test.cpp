// PES filters: reassembly of PES packets over TS packets.
#include "demux_recorder.h"
#include "streamkit/pes_builder.h"

#include <gtest/gtest.h>

namespace tavello::test {

using namespace tavello::streamkit;
namespace {

// Two PIDs, so that one test can run two filters side by side; the others use only the first.
constexpr uint16_t kTeletextPid = 0x0240;
constexpr uint16_t kSubtitlePid = 0x0250;

using DemuxPesTest = DemuxFixture;

// A packet carries at most 184 payload bytes, so 1006 bytes fill five packets (920 bytes) and
// leave 86 for the sixth. Holding the sixth back shows that the filter waits for the announced
// length and hands out no partial PES.
TEST_F(DemuxPesTest, PesOverSixPacketsIsDeliveredOnceAfterItsLastPacket) {
    int32_t handle = OpenPes(kTeletextPid);
    Bytes pes = PesOfSize(1006);
    TsPackets packets = ts_.Pes(kTeletextPid, pes);
    ASSERT_EQ(6u, packets.size());
    Feed(TsPackets(packets.begin(), packets.end() - 1));
    EXPECT_TRUE(Received(handle).empty());
    Feed(packets.back());
    EXPECT_EQ(std::vector<Bytes>{pes}, Received(handle));
}

TEST_F(DemuxPesTest, PesWithoutLengthIsNeverDelivered) {
    int32_t handle = OpenPes(kTeletextPid);
    PesSpec unbounded;
    unbounded.streamId = 0xE0;
    unbounded.unbounded = true;
    unbounded.payload = Bytes(500, 0x11);
    // A second PES follows so that its unit start gives the filter a chance to close the first
    // one. Even then nothing may come out.
    TsPackets packets = ts_.Pes(kTeletextPid, BuildPes(unbounded));
    packets += ts_.Pes(kTeletextPid, BuildPes(unbounded));
    Feed(packets);
    EXPECT_TRUE(Received(handle).empty());
}

TEST_F(DemuxPesTest, PesInsideOnePacketIsDeliveredAtOnce) {
    int32_t handle = OpenPes(kTeletextPid);
    PesSpec small;
    small.payload = Bytes(17, 0x22); // 20 bytes after the length field
    Bytes pes = BuildPes(small);
    // 6 bytes up to the end of the length field, 3 more header bytes and 17 of payload make 26.
    ASSERT_EQ(26u, pes.size());
    Feed(ts_.Pes(kTeletextPid, pes));
    EXPECT_EQ(std::vector<Bytes>{pes}, Received(handle));
    // A further PES, this time over two packets, shows that the filter is ready again after the
    // short one.
    Feed(ts_.Pes(kTeletextPid, PesOfSize(300)));
    EXPECT_EQ(2u, Received(handle).size());
}

TEST_F(DemuxPesTest, InterleavedPidsKeepTheirOwnPesStart) {
    int32_t teletext = OpenPes(kTeletextPid);
    int32_t subtitle = OpenPes(kSubtitlePid);
    PesSpec withPts;
    // The largest value that fits the 33 bits of a PTS.
    withPts.pts = 0x1FFFFFFFFull;
    withPts.payload = Bytes(600, 0x33);
    Bytes first = BuildPes(withPts);
    Bytes second = PesOfSize(700);
    TsPackets a = ts_.Pes(kTeletextPid, first);
    TsPackets b = ts_.Pes(kSubtitlePid, second);
    // Packets of the two PIDs alternate, so a filter that shared its buffer or start state with
    // the other would mix the two. The loop runs to the longer list, so neither loses its tail.
    for (size_t i = 0; i < std::max(a.size(), b.size()); ++i) {
        if (i < a.size()) {
            Feed(a[i]);
        }
        if (i < b.size()) {
            Feed(b[i]);
        }
    }
    EXPECT_EQ(std::vector<Bytes>{first}, Received(teletext));
    EXPECT_EQ(std::vector<Bytes>{second}, Received(subtitle));
}

TEST_F(DemuxPesTest, PesMissingAPacketIsDiscardedAtTheNextStart) {
    int32_t handle = OpenPes(kTeletextPid);
    TsPackets packets = ts_.Pes(kTeletextPid, PesOfSize(1006));
    // The unit start stays in place and only the third packet goes, so the filter has begun to
    // collect when the continuity counter jumps. It must not fill the gap with bytes of the next
    // PES.
    packets.erase(packets.begin() + 2);
    Bytes next = PesOfSize(400, 0xC0);
    packets += ts_.Pes(kTeletextPid, next);
    Feed(packets);
    EXPECT_EQ(std::vector<Bytes>{next}, Received(handle));
}

TEST_F(DemuxPesTest, HeaderSplitOverTwoPacketsIsJoined) {
    int32_t handle = OpenPes(kTeletextPid);
    Bytes pes = PesOfSize(200);
    // The start code and two header bytes end the first packet.
    Bytes head(184, 0xFF);
    // 179 bytes of 0xFF come first, then five of the PES: start code, stream id and the first
    // length byte. The length is therefore unknown until the second packet arrives.
    std::copy(pes.begin(), pes.begin() + 5, head.end() - 5);
    Bytes rest(pes.begin() + 5, pes.end());
    TsPackets packets = {ts_.Payload(kTeletextPid, true, head)};
    // The remaining 195 bytes are split into 184 here and 11 in the third packet.
    packets.push_back(ts_.Payload(kTeletextPid, false, Bytes(rest.begin(), rest.begin() + 184)));
    packets.push_back(ts_.Payload(kTeletextPid, false, Bytes(rest.begin() + 184, rest.end())));
    Feed(packets);
    EXPECT_EQ(std::vector<Bytes>{pes}, Received(handle));
}

} // namespace
} // namespace tavello::test
