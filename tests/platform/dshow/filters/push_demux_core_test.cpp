/*
 * Checks how the demultiplexer core turns transport packets into named outputs and timed payload
 * units. Generated packets go through Feed, and the core answers through a listener that records
 * what it hears, so a test feeds bytes first and reads the record afterwards. A PAT names the PMT
 * PIDs, each PMT adds outputs, and SetWanted picks the PIDs whose units are delivered. PTS count
 * at 90 kHz and unit times in 100 ns, so 900 ticks become 100000.
 */
#include "push_demux_core.h"
#include "streamkit/ts_reader.h"
#include "ts_fixture.h"

#include <gtest/gtest.h>

#include <map>

namespace tavello::filters {
namespace {

using test::Bytes;
using test::TsPackets;
using test::operator+=;

// Owns a copy of the payload, because the unit carries only a pointer and a size and the tests
// read it after Feed has returned.
struct RecordedUnit {
    uint16_t pid;
    Bytes payload;
    std::optional<int64_t> time;
    bool discontinuity;
};

class Recorder : public PushDemuxCore::Listener {
public:
    void OnOutputAdded(const EsOutput &output) override { added.push_back(output.name); }
    void OnEsUnit(uint16_t pid, const EsUnit &unit) override {
        units.push_back(
            {pid, Bytes(unit.data, unit.data + unit.size), unit.time, unit.discontinuity});
    }
    std::vector<std::string> added;
    std::vector<RecordedUnit> units;
};

constexpr uint16_t kPmtPidA = 0x0100;
constexpr uint16_t kPmtPidB = 0x0200;

// Each descriptor is tag, length, body. The last entry puts an empty 0x0A in front of 0x6A, so the
// AC-3 tag is found only by stepping over the first descriptor.
const std::vector<test::PmtEntry> kProgramA = {
    {0x24, 0x0101, {}},
    {0x06, 0x0102, {0x7A, 0x01, 0x00}},       // E-AC-3
    {0x06, 0x0103, {0x59, 0x00}},             // subtitles: data
    {0x06, 0x0104, {0x0A, 0x00, 0x6A, 0x00}}, // AC-3 after another descriptor
};
const std::vector<test::PmtEntry> kProgramB = {{0x02, 0x0201, {}}, {0x11, 0x0202, {}}};

class PushDemuxCoreTest : public ::testing::Test {
protected:
    void FeedPackets(const TsPackets &packets) {
        Bytes bytes = test::Concat(packets);
        core.Feed(bytes.data(), bytes.size());
    }
    void FeedTables() {
        FeedPackets(packetiser.Sections(0, {test::PatSection({{10, kPmtPidA}, {20, kPmtPidB}})}));
        FeedPackets(packetiser.Sections(kPmtPidA, {test::PmtSection(10, kProgramA)}));
        FeedPackets(packetiser.Sections(kPmtPidB, {test::PmtSection(20, kProgramB)}));
    }
    // With unbounded set, the unit comes out only once the next PES starts on the same PID. The
    // stream id is 0xE0 for audio PIDs too, as the tests tell streams apart by PID.
    void FeedPes(uint16_t pid, uint64_t pts, const Bytes &payload, bool unbounded = false) {
        FeedPackets(packetiser.Pes(pid, test::TimedPes(0xE0, pts, payload, unbounded)));
    }

    Recorder recorder;
    PushDemuxCore core{recorder};
    test::TsPacketiser packetiser;
};

// Stream type 0x06 says only private data, so the descriptor decides: 0x6A and 0x7A both give AC3,
// none gives Data.
TEST(EsKindTest, KindsAndPinNamesFollowStreamTypeAndDescriptor) {
    struct Case {
        uint8_t streamType;
        uint8_t descriptor;
        const char *name;
    } cases[] = {
        {0x24, 0, "HEVC PID 500 in Program 3410)"},   {0x1B, 0, "H264 PID 500 in Program 3410)"},
        {0x01, 0, "Video PID 500 in Program 3410)"},  {0x02, 0, "Video PID 500 in Program 3410)"},
        {0x03, 0, "Audio PID 500 in Program 3410)"},  {0x04, 0, "Audio PID 500 in Program 3410)"},
        {0x0F, 0, "AAC PID 500 in Program 3410)"},    {0x11, 0, "AAC1 PID 500 in Program 3410)"},
        {0x81, 0, "AC3 PID 500 in Program 3410)"},    {0x06, 0x6A, "AC3 PID 500 in Program 3410)"},
        {0x06, 0x7A, "AC3 PID 500 in Program 3410)"}, {0x06, 0, "Data PID 500 in Program 3410)"},
        {0x05, 0, "Data PID 500 in Program 3410)"},   {0x87, 0, "Data PID 500 in Program 3410)"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(EsPinName(ClassifyStream(c.streamType, c.descriptor), 500, 3410), c.name)
            << "stream type " << int(c.streamType);
    }
}

// The PAT lists two programmes, so one PMT leaves parsing open and the second closes it. The names
// give PIDs in decimal: 0x0101 is 257 and 0x0201 is 513.
TEST_F(PushDemuxCoreTest, OneOutputPerStreamOfEveryProgramAndDoneAfterTheLastPmt) {
    FeedPackets(packetiser.Sections(0, {test::PatSection({{10, kPmtPidA}, {20, kPmtPidB}})}));
    FeedPackets(packetiser.Sections(kPmtPidA, {test::PmtSection(10, kProgramA)}));
    EXPECT_FALSE(core.ParsingDone());
    FeedPackets(packetiser.Sections(kPmtPidB, {test::PmtSection(20, kProgramB)}));
    EXPECT_TRUE(core.ParsingDone());
    std::vector<std::string> expected = {
        "HEVC PID 257 in Program 10)",  "AC3 PID 258 in Program 10)",
        "Data PID 259 in Program 10)",  "AC3 PID 260 in Program 10)",
        "Video PID 513 in Program 20)", "AAC1 PID 514 in Program 20)"};
    EXPECT_EQ(recorder.added, expected);
    // The same tables again add nothing.
    FeedTables();
    EXPECT_EQ(recorder.added.size(), expected.size());
    ASSERT_EQ(core.Outputs().size(), expected.size());
    // The name is AC3 for both kinds; the descriptor tag kept with the output still tells E-AC-3
    // (0x7A) from AC-3 (0x6A).
    EXPECT_EQ(core.Outputs()[1].dolbyDescriptor, 0x7A);
}

TEST_F(PushDemuxCoreTest, DamagedOrUnlistedTablesAreIgnoredAndRestartForgetsAll) {
    Bytes badPat = test::PatSection({{10, kPmtPidA}});
    // The last byte belongs to the section's CRC, so one flipped bit makes the whole table
    // invalid.
    badPat.back() ^= 0x01;
    FeedPackets(packetiser.Sections(0, {badPat}));
    FeedPackets(packetiser.Sections(kPmtPidA, {test::PmtSection(10, kProgramA)}));
    EXPECT_TRUE(recorder.added.empty()); // no valid PAT: the PMT PID is unknown

    FeedPackets(packetiser.Sections(0, {test::PatSection({{10, kPmtPidA}})}));
    FeedPackets(packetiser.Sections(kPmtPidA, {test::PmtSection(11, kProgramA)}));
    EXPECT_TRUE(recorder.added.empty()); // programme 11 is not in the PAT
    EXPECT_FALSE(core.ParsingDone());
    FeedPackets(packetiser.Sections(kPmtPidA, {test::PmtSection(10, kProgramA)}));
    EXPECT_TRUE(core.ParsingDone());

    core.Restart();
    EXPECT_FALSE(core.ParsingDone());
    EXPECT_TRUE(core.Outputs().empty());
    // This PAT lists both programmes, so the six outputs are four from A and two from B, with
    // nothing left from before the restart.
    FeedTables();
    EXPECT_TRUE(core.ParsingDone());
    EXPECT_EQ(core.Outputs().size(), 6u);
}

TEST_F(PushDemuxCoreTest, WantedStreamsGetTheirPayloadsTimedFromTheFirstPtsOfAnyStream) {
    FeedTables();
    core.SetWanted(0x0101, true);
    core.SetWanted(0x0102, true);
    Bytes video(1000, 0x11);
    FeedPes(0x0101, 900000, video, true);  // open length: ends at the next unit start
    FeedPes(0x0102, 899100, {1, 2, 3});    // 10 ms before the video
    FeedPes(0x0201, 900000, {9});          // not wanted
    // Its start completes the 1000-byte unit. Its own PTS lies 4500 ticks after the audio base of
    // 899100, which is 50 ms or 500000.
    FeedPes(0x0101, 903600, {0x22}, true); // +40 ms
    // Closes the unit before it but stays open itself, so three units are recorded and not four.
    FeedPes(0x0101, 907200, {0x33}, true);

    // The audio packet is complete first, so its PTS is the base.
    ASSERT_EQ(recorder.units.size(), 3u);
    EXPECT_EQ(recorder.units[0].pid, 0x0102);
    EXPECT_EQ(recorder.units[0].time, 0);
    EXPECT_EQ(recorder.units[0].payload, (Bytes{1, 2, 3}));
    EXPECT_EQ(recorder.units[1].pid, 0x0101);
    EXPECT_EQ(recorder.units[1].time, 100000);
    // The open-length packet keeps the adaptation stuffing out: payload only.
    EXPECT_EQ(recorder.units[1].payload, video);
    EXPECT_EQ(recorder.units[2].time, 500000);
    EXPECT_FALSE(recorder.units[2].discontinuity);
}

TEST_F(PushDemuxCoreTest, PtsWrapStaysContinuousAndAJumpIsBridgedForEveryStream) {
    FeedTables();
    core.SetWanted(0x0102, true);
    core.SetWanted(0x0104, true);
    // A PTS has 33 bits and starts again at 0 after 2^33 - 1. From wrap - 1800 to 1800 is
    // therefore 3600 ticks forward, 400000 in unit time, and not a jump back.
    const uint64_t wrap = uint64_t{1} << 33;
    FeedPes(0x0102, wrap - 1800, {1}); // base, 20 ms before the wrap
    FeedPes(0x0104, wrap - 900, {2});
    FeedPes(0x0102, 1800, {3}); // 40 ms after the base, past the wrap
    FeedPes(0x0104, 2700, {4});
    // The last unit of this PID was at 400000, so this one lands at 800000. PID 0x0104 follows 900
    // ticks later and lands at 900000 through the same shift. Each stream marks its first unit
    // after the jump, and the seventh unit is unmarked again.
    FeedPes(0x0102, 5000000, {5}); // the source jumped ahead by ~55 s
    FeedPes(0x0104, 5000900, {6}); // the other stream follows the same jump
    FeedPes(0x0102, 5003600, {7});
    ASSERT_EQ(recorder.units.size(), 7u);
    std::vector<int64_t> times;
    std::vector<bool> marks;
    for (const RecordedUnit &unit : recorder.units) {
        times.push_back(*unit.time);
        marks.push_back(unit.discontinuity);
    }
    // Bridged one step (40 ms) after the last time, and the second stream
    // keeps its 10 ms distance.
    EXPECT_EQ(times, (std::vector<int64_t>{0, 100000, 400000, 500000, 800000, 900000, 1200000}));
    EXPECT_EQ(marks, (std::vector<bool>{false, false, false, false, true, true, false}));
}

// The PTS moves on by 9 s, yet the second unit is at 0 without a mark. No table is fed and no PID
// selected again, so both outlast NewRun.
TEST_F(PushDemuxCoreTest, ANewRunTakesANewBase) {
    FeedTables();
    core.SetWanted(0x0102, true);
    FeedPes(0x0102, 90000, {1});
    core.NewRun();
    FeedPes(0x0102, 900000, {2});
    ASSERT_EQ(recorder.units.size(), 2u);
    EXPECT_EQ(recorder.units[1].time, 0);
    EXPECT_FALSE(recorder.units[1].discontinuity);
}

TEST_F(PushDemuxCoreTest, AnyCutOfTheBytesAndSurroundingGarbageGiveTheSameResult) {
    TsPackets packets = packetiser.Sections(0, {test::PatSection({{10, kPmtPidA}})});
    packets += packetiser.Sections(kPmtPidA, {test::PmtSection(10, kProgramA)});
    packets += packetiser.Pes(0x0102, test::TimedPes(0xC0, 1000, Bytes(400, 7)));
    Bytes bytes = {0x47, 0x00, 0x12, 0x47}; // garbage with sync bytes in it
    Bytes stream = test::Concat(packets);
    bytes.insert(bytes.end(), stream.begin(), stream.end());
    // Cuts of 187 and 189 lie just beside the 188-byte packet size, so the cut drifts through the
    // packets by one byte a call.
    for (size_t cut : {1u, 100u, 187u, 189u, 5000u}) {
        Recorder cutRecorder;
        PushDemuxCore cutCore(cutRecorder);
        // Set before any table has named the PID; the choice must hold until the PMT arrives.
        cutCore.SetWanted(0x0102, true);
        for (size_t offset = 0; offset < bytes.size(); offset += cut) {
            cutCore.Feed(bytes.data() + offset, std::min(cut, bytes.size() - offset));
        }
        EXPECT_TRUE(cutCore.ParsingDone()) << "cut " << cut;
        ASSERT_EQ(cutRecorder.units.size(), 1u) << "cut " << cut;
        EXPECT_EQ(cutRecorder.units[0].payload, Bytes(400, 7));
    }
}

TEST_F(PushDemuxCoreTest, AMissingPacketDropsThePesItBelongsTo) {
    FeedTables();
    core.SetWanted(0x0102, true);
    TsPackets pes = packetiser.Pes(0x0102, test::TimedPes(0xC0, 1000, Bytes(600, 7)));
    // A packet holds at most 184 payload bytes, so 600 need at least four and this takes out a
    // middle one; the start and the end still arrive.
    pes.erase(pes.begin() + 1);
    FeedPackets(pes);
    FeedPes(0x0102, 4600, {1});
    ASSERT_EQ(recorder.units.size(), 1u);
    EXPECT_EQ(recorder.units[0].payload, Bytes{1});
}

TEST(PushDemuxCoreCaptureTest, HevcServiceOfTest108IsListedAndParsingCompletes) {
    std::string path = test::CapturePath("tsduck-test/input/test-108.ts");
    if (path.empty()) {
        GTEST_SKIP() << "test captures not found under " << TAVELLO_TESTDATA;
    }
    Bytes bytes = test::ReadFileBytes(path);
    Recorder recorder;
    PushDemuxCore core(recorder);
    core.SetWanted(0x1F4, true);
    core.Feed(bytes.data(), bytes.size());
    EXPECT_TRUE(core.ParsingDone());
    EXPECT_NE(
        std::find(recorder.added.begin(), recorder.added.end(), "HEVC PID 500 in Program 3410)"),
        recorder.added.end());
    size_t hevcUnits = 0;
    for (const RecordedUnit &unit : recorder.units) {
        // Adds one for each unit of PID 500 (0x1F4) that has a time; units without one don't
        // count.
        hevcUnits += unit.pid == 0x1F4 && unit.time.has_value();
    }
    EXPECT_GT(hevcUnits, 20u);
}

} // namespace
} // namespace tavello::filters
