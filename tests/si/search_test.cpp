// The channel scan on the real runtime and PSI/SI context, with the tuner
// and the play task recorded (zap_rig.h): lock answers, tuner status and
// PSI results are posted as the tuner and PSI/SI tasks would post them.
#include "zap_rig.h"

#include "channel_list_files.h"
#include "stored_file_notices.h"

#include "streamkit/si_table_builder.h"

#include "si/search.h"
#include "streamkit/ts_packetiser.h"
#include "wait_until.h"

#include "psisi.h"
#include "runtime/event.h"
#include "runtime/sm_bytes.h"
#include "si/channel_list.h"
#include "stick/link/demux.h"

#include <cstring>
#include <filesystem>
#include <set>
#include <thread>

#include <sys/stat.h>

namespace tavello::test {

using namespace tavello::streamkit;
namespace {

// Entry n of the band lies at 474000 + 8000 * (n - 1) kHz, so the second entry is 482000.
constexpr uint32_t kFirstKhz = 474000;
constexpr uint16_t kCrowdedTsId = 0x0A01;
constexpr uint16_t kCrowdedOnId = 8395;
// More services than a progress record has name slots, so that the count and the names have to
// differ.
constexpr uint16_t kCrowdedServices = 120;
// Has to divide kCrowdedServices without remainder: 120 / 40 gives 3 sections. With 50 the
// division would give 2 lists, while service 119 would index a third.
constexpr uint16_t kServicesPerSdtSection = 40;
constexpr uint8_t kHevcTelevision = 0x1F;

// Builds four 32-bit words with the frequency second, then the bandwidth, the PLP count and two
// bytes per PLP. For {0, 1} the tail is 8, 2, 0, 0, 1, 0. The count is taken from the list, so the
// two cannot disagree.
Bytes t2LockAnswer(uint32_t frequency, std::initializer_list<uint8_t> plpIds, uint8_t bw = 8) {
    Bytes answer = Cat({U32(0), U32(frequency), U32(0), U32(0)});
    answer.push_back(bw);
    answer.push_back(static_cast<uint8_t>(plpIds.size()));
    for (uint8_t id : plpIds) {
        answer.push_back(id);
        answer.push_back(0);
    }
    return answer;
}

// PID and table id, 16 bits each, lead the data of each SEARCH_CMD_RECEIVE_PSI; what the table
// brought follows them.
Bytes psiHeader(uint16_t pid, uint16_t tableId) {
    return Cat({U16(pid), U16(tableId)});
}

SearchProgressInfo_t progressOf(const SeenEvent &event) {
    SearchProgressInfo_t info{};
    EXPECT_EQ(sizeof(info), event.payload.size());
    // The smaller size bounds the copy, so a payload of the wrong length fails the check above
    // without reading past its end; fields it does not reach stay zero.
    std::memcpy(&info, event.payload.data(), std::min(sizeof(info), event.payload.size()));
    return info;
}

// Index 0 gives "TV 1" and index 119 "TV 120". The SDT and the expected names both come from here,
// so they stay in step.
std::string ServiceNameOf(uint16_t index) {
    return "TV " + std::to_string(index + 1);
}

// The tables of a multiplex with kCrowdedServices HEVC TV services, by PID:
// NIT, the SDT in sections of kServicesPerSdtSection services, the PAT and
// a PMT per service.
std::vector<std::pair<uint16_t, std::vector<Bytes>>> CrowdedMultiplexTables() {
    std::vector<PatEntry> programs;
    std::vector<std::vector<Bytes>> sdtServices(kCrowdedServices / kServicesPerSdtSection);
    std::vector<std::pair<uint16_t, std::vector<Bytes>>> pmts;
    // Ids and PIDs count up together: service 0 has id 0x0101, PMT PID 0x0100 and stream PID
    // 0x1000; service 119 has 0x0178, 0x0177 and 0x1077. The PID ranges do not meet, so each PMT
    // has a PID of its own.
    for (uint16_t i = 0; i < kCrowdedServices; ++i) {
        const uint16_t serviceId = static_cast<uint16_t>(0x0101 + i);
        const uint16_t pmtPid = static_cast<uint16_t>(0x0100 + i);
        programs.push_back({serviceId, pmtPid});
        // Integer division picks the section: services 0 to 39 go to section 0, service 40 opens
        // section 1.
        sdtServices[i / kServicesPerSdtSection].push_back(SdtService(
            serviceId, ServiceDescriptor(kHevcTelevision, Text("Demo"), Text(ServiceNameOf(i)))));
        pmts.push_back({pmtPid,
                        {PmtSection(serviceId, PmtBody({}, {PmtStream(0x24, 0x1000 + i)},
                                                       static_cast<uint16_t>(0x1000 + i)))}});
    }
    std::vector<Bytes> sdt;
    // Each section carries the number of the last one, here 2, which tells a receiver when the SDT
    // is complete.
    const auto last = static_cast<uint8_t>(sdtServices.size() - 1);
    for (uint8_t number = 0; number <= last; ++number) {
        sdt.push_back(
            SdtSection(kCrowdedTsId, SdtBody(kCrowdedOnId, sdtServices[number]), 0, number, last));
    }
    // The tables stand in the order in which the scan asks for them: NIT, SDT, PAT, then the PMTs.
    // One round can therefore serve several steps of the scan.
    std::vector<std::pair<uint16_t, std::vector<Bytes>>> tables = {
        {PSISI_PID_NIT,
         {NitSection(0x3001, NitBody({}, {NitStream(kCrowdedTsId, kCrowdedOnId, {})}))}},
        {PSISI_PID_SDT, sdt},
        {PSISI_PID_PAT, {PatSection(kCrowdedTsId, programs)}},
    };
    tables.insert(tables.end(), pmts.begin(), pmts.end());
    return tables;
}

// strnlen stops at the slot's end, so a name that fills its slot without a closing zero does not
// run into the next one.
std::string NameInSlot(const uint8_t *slots, size_t index) {
    const auto *slot = reinterpret_cast<const char *>(slots + index * SEARCH_NAME_SLOT_BYTES);
    return std::string(slot, strnlen(slot, SEARCH_NAME_SLOT_BYTES));
}

// The test plays the tuner and the PSI/SI task. It waits until the scan has sent a lock command or
// opened a table filter, then posts the matching answer, which moves the scan on by one step. Lock
// commands and events are counted from the start of the test, so the numbers run on across
// frequencies, PLPs and repeated scans.
class SearchTest : public ZapRig {
protected:
    void SetUp() override {
        ZapRig::SetUp();
        startModules(false);
        // Installed before SEARCH_Init() so that the recorder is there for the first event the
        // scan sends.
        ui_ = &UiTestController::install({EVENT_SEARCH_PROGRESS, EVENT_SEARCH_FINISHED,
                                          EVENT_CHANNEL_LIST_LOADED, EVENT_CHANNEL_LIST_SAVED});
        ASSERT_EQ(0, SEARCH_Init());
    }

    static void post(uint32_t command, const Bytes &data = {}) {
        ASSERT_EQ(1, SEARCH_SendCmd(command, data.empty() ? nullptr : data.data(),
                                    static_cast<int>(data.size())));
    }

    // Waits for the nth lock command (1-based) and returns it.
    static TunerBaseParam waitLock(size_t n) {
        EXPECT_TRUE(WaitUntil("lock command " + std::to_string(n),
                              [&] { return lockCommands().size() >= n; }));
        // One copy serves both the size check and the access, while other tasks may add commands.
        // After a time-out the caller gets zeroed parameters instead of an access past the end.
        const auto locks = lockCommands();
        return locks.size() >= n ? locks[n - 1] : TunerBaseParam{};
    }

    std::vector<SearchProgressInfo_t> progress() const {
        std::vector<SearchProgressInfo_t> records;
        for (const SeenEvent &event : ui_->events(EVENT_SEARCH_PROGRESS)) {
            records.push_back(progressOf(event));
        }
        return records;
    }

    // One program whose PMT is then reported: the whole reception of a
    // locked frequency or PLP.
    void receiveTables(uint16_t tsId) {
        // Each report waits for its filter, so it reaches the scan in the step that expects it.
        // The reports carry only a few fields and no service data; tests that count services put
        // them into the list with addToList().
        ASSERT_TRUE(WaitUntil("the NIT filter open",
                              [] { return tableOpen(PSISI_PID_NIT, PSISI_TID_NIT_ACTUAL); }));
        post(SEARCH_CMD_RECEIVE_PSI, psiHeader(PSISI_PID_NIT, PSISI_TID_NIT_ACTUAL));
        ASSERT_TRUE(WaitUntil("the SDT filter open",
                              [] { return tableOpen(PSISI_PID_SDT, PSISI_TID_SDT_ACTUAL); }));
        post(SEARCH_CMD_RECEIVE_PSI,
             Cat({psiHeader(PSISI_PID_SDT, PSISI_TID_SDT_ACTUAL), U16(tsId)}));
        ASSERT_TRUE(WaitUntil("the PAT filter open",
                              [] { return tableOpen(PSISI_PID_PAT, PSISI_TID_PAT); }));
        // The last two values are the program: service 0x101 with its PMT on PID 0x100, the PID on
        // which the next wait expects a filter.
        post(SEARCH_CMD_RECEIVE_PSI,
             Cat({psiHeader(0, 0), Bytes{1}, U16(1), U16(0x101), U16(0x100)}));
        ASSERT_TRUE(WaitUntil("the PMT filter on PID 0x100 open",
                              [] { return tableOpen(0x100, PSISI_TID_PMT); }));
        post(SEARCH_CMD_RECEIVE_PSI, psiHeader(0x100, PSISI_TID_PMT));
    }

    // Returns once the scan has handled every command posted before.
    void settleScan() {
        const std::string line = "Search_task()- recv msg command is 126.";
        // Each call leaves the same trace line, so the count is taken before posting and has to
        // grow.
        const size_t before = trace_.count(line);
        post(126);
        ASSERT_TRUE(WaitUntil("the search task's trace of command 126",
                              [&] { return trace_.count(line) > before; }));
    }

    UiTestController *ui_ = nullptr;
};

// The scan on a stream: the task "psisi" parses what the demultiplexer
// passes on, as the stick delivers it.
class SearchOnStreamTest : public SearchTest {
protected:
    void SetUp() override {
        SearchTest::SetUp();
        // The task that parses sections starts last, when SEARCH_Init() has already run and the
        // scan can take its reports.
        ASSERT_GE(PSISI_Init(), 0);
    }

    // The tables again and again, as a multiplex repeats them, until the
    // condition (what) holds; its last value.
    template <typename Condition>
    bool broadcastUntil(const std::string &what,
                        const std::vector<std::pair<uint16_t, std::vector<Bytes>>> &tables,
                        Condition condition) {
        // The tables are sent inside the polled condition, one full round per poll. A table that
        // went by before the scan opened its filter is caught in a later round.
        return WaitUntil(what + ", the tables broadcast meanwhile", [&] {
            for (const auto &[pid, sections] : tables) {
                for (const TsPacket &packet : packetiser_.Sections(pid, sections)) {
                    Demux_ProcessPacket(kTsPacketSize, packet.data());
                }
            }
            return condition();
        });
    }

    // Lives as long as the test, because the continuity counters of a transport stream have to run
    // on per PID from one round to the next.
    TsPacketiser packetiser_;
};

TEST_F(SearchTest, NothingLocksReportsEveryBandEntryThenTheFinalRecord) {
    post(SEARCH_CMD_AUTO_LOCK);
    for (size_t n = 1; n <= SEARCH_BAND_ENTRIES; ++n) {
        const TunerBaseParam lock = waitLock(n);
        EXPECT_EQ(kFirstKhz + SEARCH_BAND_STEP_KHZ * (n - 1), lock.m_dwFrequency);
        // 0xFFFF in the upper half: each entry is first locked without a PLP.
        EXPECT_EQ(0xFFFF0000u, lock.m_dwModulation & 0xFFFF0000u);
        post(SEARCH_CMD_LOCK_RSP, lockAnswer(1));
    }
    // One record goes out at the start, one after each entry, and the last entry's place is taken
    // by the final record; that makes one more than there are entries.
    ASSERT_TRUE(ui_->waitForEvents(EVENT_SEARCH_PROGRESS, SEARCH_BAND_ENTRIES + 1));
    const auto records = progress();
    ASSERT_EQ(SEARCH_BAND_ENTRIES + 1u, records.size());
    EXPECT_EQ(kFirstKhz, records[0].m_dwSearchFrqn);
    for (size_t i = 0; i < records.size(); ++i) {
        // Record i stands for i finished entries at 2 % each, so record 20 reads 40; only the last
        // one jumps to 100.
        EXPECT_EQ(i + 1 < records.size() ? 2 * i : 100u, records[i].m_bPercent) << i;
    }
    EXPECT_EQ(0u, records.back().m_dwSearchFrqn);
    // A band scan that runs to its end is announced by the record at 100 %, not by this event.
    EXPECT_EQ(0u, ui_->count(EVENT_SEARCH_FINISHED));
}

TEST_F(SearchTest, T2FrequencyWithTwoPlpsScansBothThenTheNextEntry) {
    post(SEARCH_CMD_AUTO_LOCK);
    waitLock(1);
    // The answer names two PLPs, so the scan now locks the same frequency once per PLP before it
    // leaves the entry.
    post(SEARCH_CMD_LOCK_RSP, t2LockAnswer(kFirstKhz, {0, 1}));
    EXPECT_EQ(0x0000u, waitLock(2).m_dwModulation >> 16); // PLP 0
    // Added before the lock is answered, so the service is in the list when the scan counts for
    // the record. PLP 1 adds none, and the count stays 1.
    addToList(t2Service(0x0A01, 0x101, kFirstKhz, 0));
    post(SEARCH_CMD_LOCK_RSP, lockAnswer(0));
    receiveTables(0x0A01);
    EXPECT_EQ(0x0001u, waitLock(3).m_dwModulation >> 16); // PLP 1
    post(SEARCH_CMD_LOCK_RSP, lockAnswer(0));
    receiveTables(0x0A02);
    const TunerBaseParam next = waitLock(4);
    EXPECT_EQ(kFirstKhz + SEARCH_BAND_STEP_KHZ, next.m_dwFrequency);
    EXPECT_EQ(0xFFFFu, next.m_dwModulation >> 16);
    ASSERT_TRUE(ui_->waitForEvents(EVENT_SEARCH_PROGRESS, 2));
    // Record 0 goes out at the start with 0 %. Record 1 follows the finished first entry, so it
    // names that entry's frequency and not the next one's.
    const SearchProgressInfo_t record = progress()[1];
    EXPECT_EQ(2, record.m_bPercent);
    EXPECT_EQ(kFirstKhz, record.m_dwSearchFrqn);
    EXPECT_EQ(1, record.m_wTvCount);
}

TEST_F(SearchTest, AnswerForAnotherFrequencyCountsAsNotLockedAndShortStatusIsRefused) {
    post(SEARCH_CMD_AUTO_LOCK);
    waitLock(1);
    post(SEARCH_CMD_LOCK_TUNER_STATUS, Bytes(13, 0));
    // The scan waits for 474000, so this answer is rejected and the entry counts as not locked.
    // Lock 2 on 482000 is the regular next entry.
    post(SEARCH_CMD_LOCK_RSP, t2LockAnswer(482000, {0}));
    EXPECT_EQ(482000u, waitLock(2).m_dwFrequency);
    ASSERT_TRUE(trace_.waitFor("ProcessLockRspCmd()- invalid T2 parameter."));
    // No wait is needed: the short status was posted before the lock answer, whose trace line has
    // just been seen.
    EXPECT_TRUE(trace_.contains("ProcessLockTunerStatusCmd()- invalid parameters."));
}

TEST_F(SearchTest, LockLostTwiceDuringTheNitWaitEndsTheFrequency) {
    post(SEARCH_CMD_AUTO_LOCK);
    waitLock(1);
    post(SEARCH_CMD_LOCK_RSP, lockAnswer(0)); // DVB-T
    ASSERT_TRUE(WaitUntil("the NIT filter open after the lock",
                          [] { return tableOpen(PSISI_PID_NIT, PSISI_TID_NIT_ACTUAL); }));
    // In a status 0 means the lock is lost, while in a lock answer 0 means locked. The sequence
    // lost, locked, lost must not end the frequency, because the locked status in between starts
    // the count again.
    post(SEARCH_CMD_LOCK_TUNER_STATUS, lockStatus(0));
    post(SEARCH_CMD_LOCK_TUNER_STATUS, lockStatus(1));
    post(SEARCH_CMD_LOCK_TUNER_STATUS, lockStatus(0));
    // The checks below expect that nothing happened, which says something only once the scan has
    // handled all three statuses.
    settleScan();
    EXPECT_EQ(1u, lockCommands().size());
    EXPECT_TRUE(tableOpen(PSISI_PID_NIT, PSISI_TID_NIT_ACTUAL));
    // The second loss in a row; now the scan gives up the frequency.
    post(SEARCH_CMD_LOCK_TUNER_STATUS, lockStatus(0));
    const TunerBaseParam next = waitLock(2);
    EXPECT_EQ(kFirstKhz + SEARCH_BAND_STEP_KHZ, next.m_dwFrequency);
    // The entry before was received as DVB-T, yet the next one starts with DVB-T2 again.
    EXPECT_EQ(TUNER_TYPE_DVBT2, next.m_bTunerType);
    EXPECT_FALSE(tableOpen(PSISI_PID_NIT, PSISI_TID_NIT_ACTUAL));
}

TEST_F(SearchTest, ManualT2ScanKeepsPlp0WhenPlp1FailsToLock) {
    TunerBaseParam tuning{kFirstKhz, 0, 0xFFFF0000u, 8, TUNER_TYPE_DVBT2, 0};
    const auto *bytes = reinterpret_cast<const uint8_t *>(&tuning);
    // The parameters are sent with 14 bytes here and with 16 in
    // ManualStartWithoutLockSavesTheListAndFinishes; the command has to take both lengths.
    post(SEARCH_CMD_MANUAL_LOCK, Bytes(bytes, bytes + 14));
    waitLock(1);
    post(SEARCH_CMD_LOCK_RSP, t2LockAnswer(kFirstKhz, {0, 1}));
    waitLock(2);
    post(SEARCH_CMD_LOCK_RSP, lockAnswer(0)); // PLP 0 locks before the start
    settleScan();
    post(SEARCH_CMD_MANUAL_START);
    // The start locks PLP 0 once more although it had locked already. The commands are thus: 1
    // without a PLP, 2 and 3 for PLP 0, 4 for PLP 1.
    EXPECT_EQ(0u, waitLock(3).m_dwModulation >> 16);
    addToList(t2Service(0x0A01, 0x101, kFirstKhz, 0));
    post(SEARCH_CMD_LOCK_RSP, lockAnswer(0));
    receiveTables(0x0A01);
    EXPECT_EQ(1u, waitLock(4).m_dwModulation >> 16);
    post(SEARCH_CMD_LOCK_RSP, lockAnswer(1));
    // Waits for the percent and not for a number of records, since only the last one matters here.
    ASSERT_TRUE(WaitUntil("the search's last progress record at 100 %", [&] {
        const auto records = progress();
        return !records.empty() && records.back().m_bPercent == 100;
    }));
    EXPECT_EQ(1, progress().back().m_wTvCount);
    EXPECT_EQ(0u, ui_->count(EVENT_SEARCH_FINISHED));
}

TEST_F(SearchTest, ManualStartWithoutLockSavesTheListAndFinishes) {
    const std::string folder = dataFile("list/");
    std::filesystem::create_directories(folder);
    // The save also sets the folder in use, which SEARCH_GetChannelListPath() has to return at the
    // end.
    post(SEARCH_CMD_SAVE_CHANNEL_LIST, Bytes(folder.begin(), folder.end()));
    TunerBaseParam tuning{kFirstKhz, 0, 0xFFFF0000u, 8, TUNER_TYPE_DVBT2, 0};
    const auto *bytes = reinterpret_cast<const uint8_t *>(&tuning);
    post(SEARCH_CMD_MANUAL_LOCK, Bytes(bytes, bytes + 16));
    waitLock(1);
    post(SEARCH_CMD_LOCK_RSP, lockAnswer(1));
    // With no lock there is nothing to receive, so the start leads straight to the final record at
    // 100 %.
    post(SEARCH_CMD_MANUAL_START);
    ASSERT_TRUE(ui_->waitForEvents(EVENT_SEARCH_PROGRESS));
    EXPECT_EQ(100, progress().back().m_bPercent);
    EXPECT_TRUE(std::filesystem::exists(folder + "channellist.txt"));

    char out[64];
    uint32_t length = 0;
    ASSERT_EQ(0, SEARCH_GetChannelListPath(out, sizeof(out), &length));
    EXPECT_EQ(folder, std::string(out, length));
    // A buffer one byte shorter than the path is refused with -1.
    EXPECT_EQ(-1, SEARCH_GetChannelListPath(out, length - 1, &length));
}

// Every save is answered: 1 and the folder when the list file was written,
// 0 and the folder when it was not (here a folder that does not exist).
TEST_F(SearchTest, ASaveIsAnsweredWithItsResultAndFolder) {
    const std::string written = dataFile("saved/");
    std::filesystem::create_directories(written);
    const std::string missing = dataFile("missing/");
    post(SEARCH_CMD_SAVE_CHANNEL_LIST, Bytes(written.begin(), written.end()));
    post(SEARCH_CMD_SAVE_CHANNEL_LIST, Bytes(missing.begin(), missing.end()));
    ASSERT_TRUE(ui_->waitForEvents(EVENT_CHANNEL_LIST_SAVED, 2));
    // The search task handles commands in the order posted, so answer i belongs to save i.
    const auto answers = ui_->events(EVENT_CHANNEL_LIST_SAVED);
    const std::pair<uint8_t, std::string> expected[] = {{1, written}, {0, missing}};
    for (size_t i = 0; i < 2; ++i) {
        const std::vector<uint8_t> &payload = answers[i].payload;
        // Byte 0 is the result and the folder follows, so an empty payload would make begin() + 1
        // invalid.
        ASSERT_FALSE(payload.empty());
        EXPECT_EQ(expected[i].first, payload[0]);
        EXPECT_EQ(expected[i].second, std::string(payload.begin() + 1, payload.end()));
    }
    EXPECT_TRUE(std::filesystem::exists(written + "channellist.txt"));
}

// A list that cannot be loaded (missing folder, file cut short, another
// format) keeps the lists and the folder in use; the failure is answered
// with no EVENT_CHANNEL_LIST_LOADED, its trace line and the report. A
// readable list then replaces them, also one without services.
TEST_F(SearchTest, ALoadThatFailsKeepsTheListsAndTheFolderInUse) {
    // Two services are in use, while the good list further down has three, so the count alone
    // shows which list is in force.
    const std::vector<dvb_service_t> inUse = {ListedService(1, "One"), ListedService(2, "Two")};
    for (const dvb_service_t &service : inUse) {
        ASSERT_EQ(0, CHANNEL_UpdateServiceInfoToList(&service, SER_LIST_ORIGINAL));
    }
    const std::string current = dataFile("lists/current/");
    std::filesystem::create_directories(current);
    post(SEARCH_CMD_SAVE_CHANNEL_LIST, Bytes(current.begin(), current.end()));
    const Bytes three = ListFileOfServices(
        {ListedService(5, "Five"), ListedService(6, "Six"), ListedService(7, "Seven")});
    auto listFolder = [&](const std::string &name, const Bytes &file) {
        const std::string folder = dataFile("lists/" + name + "/");
        std::filesystem::create_directories(folder);
        WriteBytes(folder + "channellist.txt", file);
        return folder;
    };
    // Three ways to fail: no folder at all, a file that ends after 400 bytes, and a file written
    // with another format tag.
    const std::string bad[] = {
        dataFile("lists/missing/"),
        listFolder("cut", Bytes(three.begin(), three.begin() + 400)),
        listFolder("tag", ListFileOf({ServiceItem(ListedService(5, "Five"))}, 2)),
    };
    const std::string failed = "ProcessLoadChannelListCmd()- fail to load channel list.";
    for (const std::string &folder : bad) {
        SCOPED_TRACE(folder);
        // Made anew for each folder, so the count of 1 below covers this load alone.
        StoredFileNotices notices;
        const size_t failures = trace_.count(failed);
        post(SEARCH_CMD_LOAD_CHANNEL_LIST, Bytes(folder.begin(), folder.end()));
        // A failed load sends no event to wait for, so the test waits until the command has been
        // handled.
        settleScan();
        EXPECT_EQ(failures + 1, trace_.count(failed));
        EXPECT_EQ(1u, notices.count({"channel list " + folder + "channellist.txt"}))
            << ::testing::PrintToString(notices.lines());
        EXPECT_EQ(0u, ui_->count(EVENT_CHANNEL_LIST_LOADED));
        // Still the two services from the start: nothing read before the failure may reach the
        // list.
        EXPECT_EQ(2, CHANNEL_GetServiceCount(SER_LIST_ORIGINAL));
        char out[256];
        uint32_t length = 0;
        ASSERT_EQ(0, SEARCH_GetChannelListPath(out, sizeof(out), &length));
        EXPECT_EQ(current, std::string(out, length));
    }

    const std::string good = listFolder("good", three);
    post(SEARCH_CMD_LOAD_CHANNEL_LIST, Bytes(good.begin(), good.end()));
    ASSERT_TRUE(ui_->waitForEvents(EVENT_CHANNEL_LIST_LOADED));
    // 3 and not 5: the loaded list replaces the one in use instead of adding to it.
    EXPECT_EQ(3, CHANNEL_GetServiceCount(SER_LIST_ORIGINAL));
    const std::string none = listFolder("none", ListFileOf({}));
    post(SEARCH_CMD_LOAD_CHANNEL_LIST, Bytes(none.begin(), none.end()));
    // Event counts are cumulative, so the second load is the second event. A list without services
    // counts as loaded, unlike the broken files above.
    ASSERT_TRUE(ui_->waitForEvents(EVENT_CHANNEL_LIST_LOADED, 2));
    EXPECT_EQ(0, CHANNEL_GetServiceCount(SER_LIST_ORIGINAL));
    char out[256];
    uint32_t length = 0;
    ASSERT_EQ(0, SEARCH_GetChannelListPath(out, sizeof(out), &length));
    EXPECT_EQ(none, std::string(out, length));
}

// A task waiting for the search task to handle what was posted before it
// (the zapper's reset after the manual screen's exit): the wait lasts while
// a command blocks the task and ends once that command is done. The list
// file is a pipe, so the load blocks until the test writes the list.
TEST_F(SearchTest, WaitingForPostedCommandsEndsOnlyWhenTheyAreDone) {
    const std::string folder = dataFile("lists/piped/");
    std::filesystem::create_directories(folder);
    const std::string file = folder + "channellist.txt";
    // Opening a pipe for reading blocks until someone opens it for writing, which holds the search
    // task inside the load command.
    ASSERT_EQ(0, mkfifo(file.c_str(), 0600));
    post(SEARCH_CMD_LOAD_CHANNEL_LIST, Bytes(folder.begin(), folder.end()));
    // The load cannot end yet, so the wait runs out after 50 ms and returns -1.
    EXPECT_EQ(-1, SEARCH_WaitForPostedCommands(50));

    const Bytes list = ListFileOfServices({ListedService(5, "Five"), ListedService(6, "Six")});
    // A thread of its own, because the write has to go on while this one waits for the search
    // task.
    std::thread writer([&] { WriteBytes(file, list); });
    // 0 means the load is done, so the service count can be checked below without waiting for an
    // event.
    EXPECT_EQ(0, SEARCH_WaitForPostedCommands(60000));
    writer.join();
    EXPECT_EQ(2, CHANNEL_GetServiceCount(SER_LIST_ORIGINAL));
}

TEST_F(SearchTest, CancelToInitThenContinueRelocksThePausedFrequency) {
    post(SEARCH_CMD_AUTO_LOCK);
    // 20 entries without a lock bring the scan to 20 * 2 = 40 %.
    for (size_t n = 1; n <= 20; ++n) {
        waitLock(n);
        post(SEARCH_CMD_LOCK_RSP, lockAnswer(1));
    }
    // Entry 21, at 474000 + 20 * 8000 = 634000 kHz, is left without an answer, so the scan is
    // paused in the middle of it.
    const TunerBaseParam paused = waitLock(21);
    post(SEARCH_CMD_CANCEL_TO_INIT);
    post(SEARCH_CMD_CONTINUE);
    const TunerBaseParam again = waitLock(22);
    EXPECT_EQ(paused.m_dwFrequency, again.m_dwFrequency);
    // 22 records: the one at the start, 20 for the finished entries and the one sent on
    // continuing.
    ASSERT_TRUE(ui_->waitForEvents(EVENT_SEARCH_PROGRESS, 22));
    const SearchProgressInfo_t resumed = progress().back();
    // The percent has not moved, but the record now names the entry being locked again and not the
    // one finished before the pause.
    EXPECT_EQ(40, resumed.m_bPercent);
    EXPECT_EQ(paused.m_dwFrequency, resumed.m_dwSearchFrqn);
}

TEST_F(SearchOnStreamTest, FrequencyWith120TvServicesCountsThemAllAndNamesTheFirst100) {
    post(SEARCH_CMD_AUTO_LOCK);
    waitLock(1);
    // A single PLP, so lock 2 is the only one that follows before the tables are received.
    post(SEARCH_CMD_LOCK_RSP, t2LockAnswer(kFirstKhz, {0}));
    waitLock(2);
    post(SEARCH_CMD_LOCK_RSP, lockAnswer(0));
    // No reports are posted by hand here: the scan's filters, the demultiplexer and the PSI/SI
    // task have to bring all 120 services into the list.
    ASSERT_TRUE(broadcastUntil("two progress records", CrowdedMultiplexTables(),
                               [&] { return progress().size() >= 2; }));

    const SearchProgressInfo_t record = progress()[1];
    EXPECT_EQ(2, record.m_bPercent);
    EXPECT_EQ(kFirstKhz, record.m_dwSearchFrqn);
    EXPECT_EQ(kCrowdedServices, record.m_wTvCount);
    EXPECT_EQ(0, record.m_wRadioCount);
    std::set<std::string> expected;
    for (uint16_t i = 0; i < kCrowdedServices; ++i) {
        expected.insert(ServiceNameOf(i));
    }
    std::set<std::string> named;
    for (size_t slot = 0; slot < SEARCH_NAME_SLOTS; ++slot) {
        const std::string name = NameInSlot(record.m_pbTvNames, slot);
        // Each slot has to hold one of the names that were sent, so an empty or cut name fails
        // here.
        EXPECT_EQ(1u, expected.count(name)) << "slot " << slot << ": " << name;
        named.insert(name);
    }
    // The set drops duplicates, so this size shows that no service took two slots.
    EXPECT_EQ(SEARCH_NAME_SLOTS, named.size());
    EXPECT_EQ("", NameInSlot(record.m_pbRadioNames, 0));
}

} // namespace
} // namespace tavello::test
