// Real captures through the demultiplexer: every delivered section must
// pass an independent CRC and its filter, every PES packet must have the
// length its header gives, and the clean capture test-108.ts must give the
// section counts its verification log lists.
#include "demux_recorder.h"
#include "streamkit/ts_reader.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>

namespace tavello::test {

using namespace tavello::streamkit;
namespace {

namespace fs = std::filesystem;

const fs::path kStreams = fs::path(TAVELLO_TESTDATA) / "streams";
constexpr uint16_t kNullPid = 0x1FFF;
// Marks a filter without a table condition. It must differ from the table ids that
// OpenCaptureFilters asks for, or CheckSection would count the sections of a table filter too.
constexpr uint8_t kAnyTable = 0xFF;

using PidTable = std::pair<uint16_t, uint8_t>;

// What the callbacks saw, for the file being fed.
struct CaptureCheck {
    std::map<int32_t, uint8_t> tableOfHandle; // kAnyTable: the counting filter
    std::map<PidTable, size_t> counts;
    size_t badSections = 0;
    size_t pesPackets = 0;
    size_t badPes = 0;
};
// The callbacks get a handle and the data but no context pointer, so their findings go into this
// global. FeedCapture replaces it for each file.
CaptureCheck g_check;

int CheckSection(int32_t handle, const uint8_t *data, uint32_t length) {
    uint8_t expected = g_check.tableOfHandle[handle];
    // The length field counts the bytes after itself, hence the 3 added: bytes 0xB0 0x0D give 13 +
    // 3 = 16. The CRC taken over the section with its own CRC bytes must come to 0.
    uint32_t declared = (((data[1] & 0x0F) << 8) | data[2]) + 3;
    bool good = declared == length && Demux_Crc32(data, length) == 0 &&
                (expected == kAnyTable || data[0] == expected);
    g_check.badSections += good ? 0 : 1;
    // A section can reach both filters of its PID. Counting it just here keeps it from being
    // counted twice.
    if (expected == kAnyTable) {
        // The upper 16 bits of a handle are the PID: 0x00110000 belongs to PID 0x0011.
        g_check.counts[{static_cast<uint16_t>(handle >> 16), data[0]}]++;
    }
    return 0;
}

int CheckPes(int32_t, const uint8_t *data, uint32_t length) {
    // The size is tested first, so the header bytes are read only when they are there. Bytes 4 and
    // 5 give the length after the six-byte header: 0x03 0xE8 means 1000 + 6 = 1006 bytes.
    bool good = length >= 6 && data[0] == 0 && data[1] == 0 && data[2] == 1 &&
                length == ((data[4] << 8) | data[5]) + 6u;
    g_check.pesPackets++;
    g_check.badPes += good ? 0 : 1;
    return 0;
}

// PMT PIDs of every PAT section with a good CRC that fits one packet.
std::set<uint16_t> PmtPids(const TsPackets &packets) {
    std::set<uint16_t> pids;
    for (const TsPacket &packet : packets) {
        TsHeader header = ReadHeader(packet);
        if (header.pid != 0 || !header.unitStart || header.payloadOffset >= kTsPacketSize) {
            continue;
        }
        // The first payload byte says how many bytes to skip before the section starts. With the
        // payload at offset 4 and a value of 0, the section begins at 5.
        size_t start = header.payloadOffset + 1 + packet[header.payloadOffset];
        if (start + 3 > kTsPacketSize) {
            continue;
        }
        const uint8_t *pat = packet.data() + start;
        size_t length = (((pat[1] & 0x0F) << 8) | pat[2]) + 3u;
        // Twelve bytes are the least possible: eight of header and four of CRC. This must be
        // settled before the loop, where length - 4 is unsigned.
        if (pat[0] != 0 || length < 12 || start + length > kTsPacketSize ||
            Demux_Crc32(pat, static_cast<uint32_t>(length)) != 0) {
            continue;
        }
        // The program entries lie between the header and the CRC, four bytes each. A section of 16
        // bytes has one, at offset 8. Program number 0 names the network PID, not a PMT, and is
        // passed over.
        for (size_t entry = 8; entry + 4 <= length - 4; entry += 4) {
            if (((pat[entry] << 8) | pat[entry + 1]) != 0) {
                pids.insert(static_cast<uint16_t>(((pat[entry + 2] & 0x1F) << 8) | pat[entry + 3]));
            }
        }
    }
    return pids;
}

// Whether the packet starts a PES packet that gives its length.
bool StartsBoundedPes(const TsPacket &packet) {
    TsHeader header = ReadHeader(packet);
    const uint8_t *pes = packet.data() + header.payloadOffset;
    // The range test stands before the byte reads, so a packet without six payload bytes is turned
    // down without being read past its end.
    return header.unitStart && header.payloadOffset + 6 <= kTsPacketSize && pes[0] == 0 &&
           pes[1] == 0 && pes[2] == 1 && (pes[4] | pes[5]) != 0;
}

// The busiest PID that carries PES packets with a length: where the PES
// filter goes.
uint16_t BusiestPesPid(const TsPackets &packets, const std::set<uint16_t> &tablePids) {
    std::map<uint16_t, size_t> counts;
    std::set<uint16_t> bounded;
    for (const TsPacket &packet : packets) {
        uint16_t pid = ReadHeader(packet).pid;
        // Every packet of a PID counts towards its traffic, not just those that start a PES
        // packet. The table PIDs stay at 0, so they lose to any other candidate.
        if (tablePids.count(pid) == 0) {
            counts[pid]++;
        }
        if (StartsBoundedPes(packet)) {
            bounded.insert(pid);
        }
    }
    uint16_t busiest = kNullPid;
    for (uint16_t pid : bounded) {
        // The set runs upwards and the comparison is strict, so the lower PID wins a tie. Without
        // a candidate kNullPid is returned, and the PES filter is opened there.
        if (busiest == kNullPid || counts[pid] > counts[busiest]) {
            busiest = pid;
        }
    }
    return busiest;
}

void OpenCaptureFilters(const std::set<uint16_t> &pmtPids, uint16_t pesPid) {
    std::map<uint16_t, uint8_t> tables = {
        {0x0000, 0x00}, {0x0010, 0x40}, {0x0011, 0x42}, {0x0012, 0x4E}, {0x0014, 0x73}};
    for (uint16_t pid : pmtPids) {
        // The emplace keeps an entry that exists, so a PMT PID equal to one of the fixed PIDs does
        // not replace its table.
        tables.emplace(pid, 0x02);
    }
    for (const auto &[pid, table] : tables) {
        // Two filters go on each PID, one that counts whatever arrives and one for a single table:
        // 0x42 becomes the word 0xFF42. The handles must be noted before packets are fed, because
        // CheckSection would take an unknown handle for table 0.
        g_check.tableOfHandle[OpenSection(pid, {}, true, CheckSection)] = kAnyTable;
        uint16_t word = static_cast<uint16_t>(0xFF00 | table);
        g_check.tableOfHandle[OpenSection(pid, {word}, true, CheckSection)] = table;
    }
    OpenPes(pesPid, CheckPes);
}

void FeedCapture(const fs::path &file) {
    Demux_Init();
    // The reset must come before the filters are opened, since opening them fills tableOfHandle.
    // The whole file is read first because its PATs and its traffic decide which filters to open.
    g_check = CaptureCheck{};
    TsPackets packets = ReadTsFile(file.string());
    std::set<uint16_t> pmtPids = PmtPids(packets);
    std::set<uint16_t> tablePids = pmtPids;
    // These are the fixed PIDs of OpenCaptureFilters; the two lists must be kept alike, or a table
    // PID could be chosen for the PES filter.
    tablePids.insert({0x0000, 0x0010, 0x0011, 0x0012, 0x0014});
    OpenCaptureFilters(pmtPids, BusiestPesPid(packets, tablePids));
    for (const TsPacket &packet : packets) {
        Demux_ProcessPacket(kTsPacketSize, packet.data());
    }
}

class DemuxCaptureTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!fs::is_directory(kStreams)) {
            // A skip in SetUp keeps the test body from running, so a machine without the captures
            // reports a skip and not a failure.
            GTEST_SKIP() << "no captures at " << kStreams << " (TAVELLO_TESTDATA)";
        }
    }
};

TEST_F(DemuxCaptureTest, EveryCaptureGivesOnlyGoodSectionsAndPes) {
    size_t files = 0;
    for (const auto &entry : fs::recursive_directory_iterator(kStreams)) {
        if (entry.path().extension() != ".ts") {
            continue;
        }
        SCOPED_TRACE(entry.path().string());
        FeedCapture(entry.path());
        EXPECT_EQ(0u, g_check.badSections);
        EXPECT_EQ(0u, g_check.badPes);
        files++;
    }
    // Guards against a nearly empty folder, for which the loop would pass without checking much.
    EXPECT_GT(files, 10u);
}

TEST_F(DemuxCaptureTest, CleanCaptureGivesTheVerifiedSectionCounts) {
    FeedCapture(kStreams / "tsduck-test/input/test-108.ts");
    // The maps must be equal, so a table too many fails as much as a missing one. PID 0x0011 has
    // two entries because the counting filter takes both tables, and PID 0x0014 has none because
    // no section is expected there.
    const std::map<PidTable, size_t> expected = {
        {{0x0000, 0x00}, 4},  {{0x0010, 0x40}, 2},  {{0x0011, 0x42}, 2},  {{0x0011, 0x46}, 4},
        {{0x0012, 0x4E}, 17}, {{0x0012, 0x4F}, 16}, {{0x0100, 0x02}, 3},  {{0x0101, 0x02}, 15},
        {{0x0102, 0x02}, 14}, {{0x0103, 0x02}, 3},  {{0x0104, 0x02}, 14}, {{0x0105, 0x02}, 14},
        {{0x0118, 0x02}, 14}, {{0x012C, 0x02}, 3},
    };
    EXPECT_EQ(expected, g_check.counts);
    EXPECT_EQ(0u, g_check.badSections);
    EXPECT_GT(g_check.pesPackets, 0u);
}

} // namespace
} // namespace tavello::test
