// Real captures through the demultiplexer and the task "psisi" in scan
// status, the way the scan collects a frequency (NIT and SDT, then the PAT
// of the stream, then its PMTs), compared with what dvbinfo prints.
#include "channel_file.h"
#include "dvbinfo_view.h"
#include "psisi_fixture.h"
#include "streamkit/ts_reader.h"

#include <cstring>
#include <filesystem>
#include <set>

namespace tavello::test {

using namespace tavello::streamkit;
namespace {

namespace fs = std::filesystem;

constexpr char k410[] = "dvbttelevizor/MPEGTSAnalyzator_TestData_PID_0_16_17_18_410.ts";
constexpr char k7070[] = "dvbttelevizor/TestingDVBTDriverManagerData_7070.ts";
constexpr char kBadSdt[] = "dvbttelevizor/MPEGTSAnalyzator_TestData_badSDT.ts";
constexpr char kDamaged[] = "dvbttelevizor/MPEGTSAnalyzator_TestData_PMTs.ts";
constexpr char kCts[] = "dvbttelevizor/MPEGTSAnalyzator_TestData_CTS.ts";
constexpr char k108[] = "tsduck-test/input/test-108.ts";

// The constants above are paths below the streams folder of TAVELLO_TESTDATA, so they reach a file
// only through this function.
std::string capturePath(const char *name) {
    return std::string(TAVELLO_TESTDATA) + "/streams/" + name;
}

// Reads a big-endian number, the byte order of the posted results: 0x20 0xCB gives 0x20CB, which
// is 8395. Two bytes must lie at the offset, so callers look at the size of a post first.
uint16_t read16(const std::vector<uint8_t> &data, size_t offset) {
    return static_cast<uint16_t>(data[offset] << 8 | data[offset + 1]);
}

// The length field sets the end of the name, not a terminator, because a broadcast name may hold
// zero bytes.
Bytes nameOf(const dvb_service_t &record) {
    return Bytes(record.m_pbServiceName, record.m_pbServiceName + record.m_bSerNameLen);
}

class Captures : public PsisiTest {
protected:
    void SetUp() override {
        PsisiTest::SetUp();
        startTask();
        // The process id in the folder name keeps test processes that run side by side from
        // overwriting each other's channel file.
        folder_ = ::testing::TempDir() + "psisi-captures-" + std::to_string(getpid()) + "/";
        fs::create_directories(folder_);
    }
    void TearDown() override { fs::remove_all(folder_); }

    // Skips the test when the capture or the oracle is missing.
    bool load(const char *name) {
        const std::string path = capturePath(name);
        if (!fs::exists(path)) {
            return false;
        }
        packets_ = ReadTsFile(path);
        if (DvbinfoAvailable()) {
            oracle_ = RunDvbinfo(path);
        }
        // Once this is true, the tests may dereference oracle_ without a further check. A capture
        // without packets counts as missing too.
        return !packets_.empty() && oracle_.has_value();
    }

    // Sends the whole capture through the demultiplexer and drains the task's work before
    // returning, so that the caller can look at the posts and the service list straight away.
    void feedCapture() {
        for (const TsPacket &packet : packets_) {
            Demux_ProcessPacket(kTsPacketSize, packet.data());
        }
        drain();
    }

    // The scan's sequence on one frequency.
    void scan(uint8_t tunerType) {
        // The capture is replayed three times, because a table is collected only by a filter that
        // is open while its packets pass: first NIT and SDT, then the PAT, then the PMTs. An
        // ASSERT that fails here leaves only this function, not the test that called it.
        setContext(PSISI_STATUS_SEARCH, tunerType, 0, 0);
        // The first T2 value and the first signal value come back in the service records: PLP 1
        // and strength 80 are what the test of 410 looks for.
        PSISI_T2Para_t t2{1, 0, 1, 0};
        PSISI_SetCurT2Para(&t2);
        PSISI_SetCurSignal(80, 60);
        ASSERT_EQ(PSISI_StartNitFilter(0, 0x40), 0);
        ASSERT_EQ(PSISI_StartSdtFilter(0), 0);
        feedCapture();
        PSISI_CloseTableFilter(0x10, 0x40);
        PSISI_CloseTableFilter(0x11, 0x42);
        // The PAT filter wants the transport stream id that the SDT pass reported, so this step
        // cannot move before the first feedCapture().
        ASSERT_EQ(PSISI_StartPatFilter(sdtTsId()), 0);
        feedCapture();
        PSISI_CloseTableFilter(0, 0);
        const std::vector<uint8_t> pat = patResult();
        ASSERT_EQ(pat.size(), 8006u);
        // The PIDs for the last pass come from the PAT result; without this call the third replay
        // would have no PMT PIDs from it to work with.
        ASSERT_EQ(SavePmtPidInfo(pat.data(), pat.size()), 0);
        feedCapture();
    }

    // An SDT result to the search is six bytes: PID 0x11, table id 0x42 and the transport stream
    // id, two bytes each. The size is checked before the bytes are read, as other results under
    // command 5 are shorter. ADD_FAILURE is used because an ASSERT cannot stand in a function that
    // returns a value.
    uint16_t sdtTsId() const {
        for (const Post &post : postsTo(Neighbour::Search, 5)) {
            if (post.data.size() == 6 && read16(post.data, 0) == 0x11) {
                return read16(post.data, 4);
            }
        }
        ADD_FAILURE() << "no SDT result";
        return 0;
    }
    // The PAT result has 8006 bytes however few programs it lists, and that size alone tells it
    // from the four-byte and six-byte results under the same command.
    static std::vector<uint8_t> patResult() {
        for (const Post &post : postsTo(Neighbour::Search, 5)) {
            if (post.data.size() == 8006) {
                return post.data;
            }
        }
        return {};
    }
    // The result holds the program count at byte 5 and then, from byte 7, four bytes for each
    // program: its number and its PID. Program 1 of the loop is therefore read at bytes 11 and 13.
    static std::map<uint16_t, uint16_t> patPrograms() {
        const std::vector<uint8_t> pat = patResult();
        std::map<uint16_t, uint16_t> programs;
        for (uint16_t i = 0; i < read16(pat, 5); ++i) {
            programs[read16(pat, 7 + 4u * i)] = read16(pat, 9 + 4u * i);
        }
        return programs;
    }

    // Every record of the original list, in order, as the file holds them.
    std::vector<dvb_service_t> originalList() {
        EXPECT_EQ(CHANNEL_SaveServiceInfoToFile(folder_.data(), folder_.size()), 0);
        const Bytes bytes = ReadFileBytes(folder_ + CHANNEL_FILE_NAME);
        // The file is an 8-byte header followed by entries of 296 bytes, and the record starts 8
        // bytes into its entry. Record 1 thus begins at 8 + 296 + 8 = 312.
        std::vector<dvb_service_t> records((bytes.size() - 8) / 296);
        for (size_t i = 0; i < records.size(); ++i) {
            std::memcpy(&records[i], bytes.data() + 8 + 296 * i + 8, sizeof(dvb_service_t));
        }
        return records;
    }
    // Takes only the records of one transport stream, keyed by service id, and expects each of
    // them to be marked valid. The result has the shape of the oracle's name map, so a missing or
    // surplus service shows up as a difference.
    std::map<uint16_t, Bytes> namesOfStream(uint16_t tsId) {
        std::map<uint16_t, Bytes> names;
        for (const dvb_service_t &record : originalList()) {
            if (record.m_stService.m_dwTsId == tsId) {
                EXPECT_EQ(record.m_bIsVaild, 1) << record.m_stService.m_dwServiceId;
                names[record.m_stService.m_dwServiceId] = nameOf(record);
            }
        }
        return names;
    }

    // The list and the PAT result agree with the oracle.
    void expectOracle() {
        EXPECT_EQ(sdtTsId(), oracle_->tsId);
        EXPECT_EQ(namesOfStream(oracle_->tsId), oracle_->names);
        EXPECT_EQ(patPrograms(), oracle_->programs);
    }

    // A PMT result to the search is just the PID and table id 2, two bytes each, so the whole post
    // can be compared.
    bool pmtReported(uint16_t pid) const {
        for (const Post &post : postsTo(Neighbour::Search, 5)) {
            if (post.data == Cat({U16(pid), U16(2)})) {
                return true;
            }
        }
        return false;
    }

    TsPackets packets_;
    std::optional<DvbinfoView> oracle_;
    std::string folder_;
};

// This has to be a macro: GTEST_SKIP returns from the function it stands in, and inside a helper
// it would end the helper and let the test run on.
#define LOAD_OR_SKIP(name)                                                                         \
    if (!load(name)) {                                                                             \
        GTEST_SKIP() << "needs " << capturePath(name) << " (TAVELLO_TESTDATA) and dvbinfo "        \
                     << "(dvbpsi-utils)";                                                          \
    }

TEST_F(Captures, T2MultiplexOf410GivesTheServicesAndProgramsDvbinfoShows) {
    LOAD_OR_SKIP(k410);
    scan(TUNER_TYPE_DVBT2);
    ASSERT_EQ(oracle_->names.size(), 15u);
    expectOracle();
    // The two counts add up to the 15 names of the oracle, so each service is counted in one of
    // the two classes.
    EXPECT_EQ(CHANNEL_GetTVServiceCount(SER_LIST_ORIGINAL), 14);
    EXPECT_EQ(CHANNEL_GetAudioServiceCount(SER_LIST_ORIGINAL), 1);
    dvb_service_t radio{};
    ASSERT_EQ(CHANNEL_ServiceInfoGetByServiceIdAndNetId(17154, 8395, &radio, SER_LIST_ORIGINAL), 0);
    EXPECT_EQ(nameOf(radio), Text("RADIO PROGLAS"));
    EXPECT_EQ(radio.m_bSerType, 2);
    // The T2 delivery descriptor has no cells: no tuning entry.
    EXPECT_TRUE(postsTo(Neighbour::Search, 10).empty());
    EXPECT_TRUE(pmtReported(410));
    dvb_service_t zoom{};
    ASSERT_EQ(CHANNEL_ServiceInfoGetByServiceIdAndNetId(783, 8395, &zoom, SER_LIST_ORIGINAL), 0);
    EXPECT_EQ(nameOf(zoom), Text("Prima ZOOM"));
    EXPECT_EQ(zoom.m_bSerType, 3);
    EXPECT_EQ(zoom.m_bSgnlStrength, 80);
    EXPECT_EQ(zoom.m_bPlpId, 1);
}

TEST_F(Captures, TheListOf410SurvivesASaveAndLoadByteForByte) {
    LOAD_OR_SKIP(k410);
    scan(TUNER_TYPE_DVBT2);
    const std::vector<dvb_service_t> before = originalList();
    ASSERT_GE(before.size(), 15u);
    EXPECT_EQ(fs::file_size(folder_ + CHANNEL_FILE_NAME), 8 + 296 * before.size());
    // The list is emptied before loading; otherwise the second look could find the records that
    // were still in memory and prove nothing about the file.
    CHANNEL_FreeServiceInfoList(SER_LIST_ORIGINAL);
    ASSERT_EQ(CHANNEL_GetAllServiceInfoFromFile(folder_.data(), folder_.size()), 0);
    const std::vector<dvb_service_t> after = originalList();
    ASSERT_EQ(after.size(), before.size());
    EXPECT_EQ(std::memcmp(after.data(), before.data(), before.size() * sizeof(dvb_service_t)), 0);
}

TEST_F(Captures, T2MultiplexOf7070GivesTheServicesAndProgramsDvbinfoShows) {
    LOAD_OR_SKIP(k7070);
    scan(TUNER_TYPE_DVBT2);
    ASSERT_EQ(oracle_->names.size(), 18u);
    expectOracle();
    EXPECT_EQ(CHANNEL_GetTVServiceCount(SER_LIST_ORIGINAL), 8);
    EXPECT_EQ(CHANNEL_GetAudioServiceCount(SER_LIST_ORIGINAL), 10);
    EXPECT_TRUE(pmtReported(7070));
}

TEST_F(Captures, TheRepeatedSdtOfBadSdtGivesTheServicesDvbinfoShows) {
    LOAD_OR_SKIP(kBadSdt);
    scan(TUNER_TYPE_DVBT2);
    ASSERT_EQ(oracle_->names.size(), 15u);
    expectOracle();
}

TEST_F(Captures, TerrestrialMultiplexOf108GivesItsTuningEntryAndChannelNumbers) {
    LOAD_OR_SKIP(k108);
    scan(TUNER_TYPE_DVBT);
    ASSERT_FALSE(oracle_->names.empty());
    expectOracle();
    bool found = false;
    for (const Post &post : postsTo(Neighbour::Search, 10)) {
        TunerBaseParam entry{};
        std::memcpy(&entry, post.data.data(), sizeof(entry));
        // Frequencies are in units of 10 Hz, so 49800000 is 498 MHz. One matching entry is enough,
        // as the loop goes over each tuning entry posted during the scan.
        found = found || (entry.m_dwFrequency == 49800000 && entry.m_bBandwidth == 8 &&
                          entry.m_bTunerType == TUNER_TYPE_DVBT);
    }
    EXPECT_TRUE(found);
    for (const auto &[serviceId, number] :
         std::vector<std::pair<uint16_t, uint16_t>>{{3401, 1}, {3410, 100}, {3404, 701}}) {
        dvb_service_t record{};
        ASSERT_EQ(
            CHANNEL_ServiceInfoGetByServiceIdAndNetId(serviceId, 318, &record, SER_LIST_ORIGINAL),
            0);
        EXPECT_EQ(record.m_dwLcn, number) << serviceId;
        EXPECT_EQ(record.m_bIsLcnValid, 1);
        EXPECT_EQ(record.m_bIsVisible, 1);
    }
}

TEST_F(Captures, NamesOfCharacterTable0x14KeepTheirPrefixAndZeroBytes) {
    LOAD_OR_SKIP(kCts);
    scan(TUNER_TYPE_DVBT);
    ASSERT_EQ(oracle_->names.size(), 5u);
    expectOracle();
    dvb_service_t cts{};
    ASSERT_EQ(CHANNEL_ServiceInfoGetByServiceIdAndNetId(0x1F5, 8350, &cts, SER_LIST_ORIGINAL), 0);
    // The prefix 0x14 is followed by five two-byte characters, the last three being C, T and S
    // with a zero high byte. A copy that stopped at a zero would end after five bytes.
    EXPECT_EQ(nameOf(cts),
              Bytes({0x14, 0x83, 0xEF, 0x89, 0x96, 0x00, 0x43, 0x00, 0x54, 0x00, 0x53}));
}

TEST_F(Captures, ADamagedCaptureYieldsOnlyServicesOfTheCleanOneWithTheirNames) {
    LOAD_OR_SKIP(k410);
    // The names are copied here because the second load puts the damaged capture's view into
    // oracle_.
    const std::map<uint16_t, Bytes> clean = oracle_->names;
    LOAD_OR_SKIP(kDamaged);
    scan(TUNER_TYPE_DVBT2);
    size_t named = 0;
    for (const dvb_service_t &record : originalList()) {
        if (record.m_bIsVaild == 0) {
            continue;
        }
        ++named;
        const auto found = clean.find(record.m_stService.m_dwServiceId);
        ASSERT_NE(found, clean.end()) << record.m_stService.m_dwServiceId;
        EXPECT_EQ(nameOf(record), found->second);
        EXPECT_EQ(record.m_stService.m_dwTsId, 61958);
    }
    // Without this check a scan that found no valid service would pass, since the loop above would
    // have compared nothing.
    EXPECT_GT(named, 0u);
}

} // namespace
} // namespace tavello::test
