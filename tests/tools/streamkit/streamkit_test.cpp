// The packet builders of the stream kit against its own reader: counters
// run on per PID, and each injected fault shows where it should.
#include "streamkit/pes_builder.h"
#include "streamkit/ts_reader.h"

#include <gtest/gtest.h>

namespace tavello::test {

using namespace tavello::streamkit;
namespace {

// Feeds built packets to the kit's own checker and header reader, and unpacks section and PES
// fields by hand to compare lengths, CRC and PTS. The first test keeps adding to one packet list,
// so its later checks also see what was added before.
TEST(TsBuildersTest, CountersRunOnPerPidAndInjectedFaultsShow) {
    TsPacketiser ts;
    LongSection sdt;
    sdt.tableId = 0x42;
    sdt.body.assign(500, 0x11);
    TsPackets packets = ts.Sections(0x0011, {BuildSection(sdt)}, Stuffing::Adaptation);
    packets.push_back(ts.AdaptationOnly(0x0011));
    packets += ts.Pes(0x0240, PesOfSize(1006));
    packets += ts.Sections(0x0011, {BuildShortSection(0x70, {1, 2, 3, 4, 5})});
    Duplicate(packets, 1);

    ContinuityChecker clean;
    clean.Feed(packets);
    EXPECT_EQ(0u, clean.Breaks());

    ts.SkipCounter(0x0240);
    packets += ts.Pes(0x0240, PesOfSize(100));
    // Packet 1 now stands three times in a row: one repeat is allowed, the second counts as a
    // break.
    Duplicate(packets, 1);
    ContinuityChecker broken;
    broken.Feed(packets);
    EXPECT_EQ(1u, broken.Breaks(0x0240));
    EXPECT_EQ(1u, broken.Breaks(0x0011)); // a second repeat of the same packet

    SetTransportError(packets[0]);
    SetScrambling(packets[0], 3);
    TsHeader header = ReadHeader(packets[0]);
    EXPECT_TRUE(header.transportError);
    EXPECT_TRUE(header.unitStart);
    EXPECT_EQ(3, header.scrambling);
    EXPECT_EQ(0x0011, header.pid);
}

TEST(TsBuildersTest, SectionLengthsAndPesHeaderFields) {
    Bytes tot = BuildShortSection(0x73, {1, 2, 3}, true);
    EXPECT_EQ(tot.size(), (((tot[1] & 0x0F) << 8) | tot[2]) + 3u);
    // A CRC taken over a section that ends with its own CRC gives 0.
    EXPECT_EQ(0u, Crc32Of(tot));
    PesSpec spec;
    spec.pts = 0x123456789ull;
    spec.payload = Bytes(10, 0);
    Bytes pes = BuildPes(spec);
    EXPECT_EQ(pes.size(), ((pes[4] << 8) | pes[5]) + 6u);
    // The 33 bits lie in groups of 3, 15 and 15 with marker bits between them. The cast keeps bit
    // 32, which this value sets.
    uint64_t pts = (uint64_t(pes[9] & 0x0E) << 29) | (pes[10] << 22) | ((pes[11] & 0xFE) << 14) |
                   (pes[12] << 7) | (pes[13] >> 1);
    EXPECT_EQ(0x123456789ull, pts);
}

} // namespace
} // namespace tavello::test
