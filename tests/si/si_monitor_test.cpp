// The SI version monitor on the real runtime and PSI/SI context, with the
// play task recorded (zap_rig.h).
#include "zap_rig.h"

#include "si/si_monitor.h"
#include "si_monitor_machine.h"
#include "wait_until.h"

#include "channel_store.h"
#include "play/play.h"
#include "psisi.h"
#include "runtime/event.h"
#include "runtime/sm_trace.h"

#include <cstring>

namespace tavello::test {
namespace {

// What the demultiplexer does with filter entries: entry i constrains
// section byte i.
bool passes(const simonitor::VersionFilters &filters, uint8_t tableId, uint8_t version) {
    const uint8_t section[6] = {tableId, 0, 0, 0, 0, static_cast<uint8_t>(version << 1 | 1)};
    for (size_t f = 0; f < filters.counts.size(); ++f) {
        bool all = true;
        for (size_t i = 0; i < simonitor::kEntriesPerFilter; ++i) {
            const uint16_t entry = filters.entries[f * simonitor::kEntriesPerFilter + i];
            const uint8_t mask = entry >> 8;
            all = all && (section[i] & mask) == (entry & mask);
        }
        if (all) {
            return true;
        }
    }
    return false;
}

TEST(SiMonitorFilters, PassExactlyTheVersionsOtherThanTheKnownOne) {
    for (uint8_t known : {0, 17, 31}) {
        const auto filters = simonitor::newVersionFilters(0x42, known);
        EXPECT_EQ(5u, filters.counts.size());
        for (uint8_t version = 0; version < 32; ++version) {
            EXPECT_EQ(version != known, passes(filters, 0x42, version))
                << +known << " " << +version;
        }
        EXPECT_FALSE(passes(filters, 0x46, known ^ 1));
    }
    const auto any = simonitor::newVersionFilters(0x40, simonitor::kNoVersion);
    ASSERT_EQ(1u, any.counts.size());
    EXPECT_TRUE(passes(any, 0x40, 5));
}

class SiMonitorTest : public ZapRig {
protected:
    void SetUp() override {
        ZapRig::SetUp();
        ui_ = &UiTestController::install({EVENT_CHANNEL_NEED_UPDATE, EVENT_CHANNEL_UPDATE});
        ASSERT_EQ(0, MONITOR_Psisi_Init());
    }

    static void post(uint32_t command, const Bytes &data = {}) {
        ASSERT_EQ(1, MONITOR_PsisiSendCmd(command, data.empty() ? nullptr : data.data(),
                                          static_cast<uint32_t>(data.size())));
    }

    static void start(uint32_t frequency, uint8_t plp) {
        ZAPPER_MonitorStart_t record{};
        record.m_wPmtPid = 0x100;
        record.m_bPmtVersion = 3;
        record.m_abT2Para[0] = plp;
        record.m_stService = ServiceKey{8395, 0x0A01, 0x101, TUNER_TYPE_DVBT2, 0, frequency};
        const auto *bytes = reinterpret_cast<const uint8_t *>(&record);
        post(MONITOR_PSISI_CMD_START, Bytes(bytes, bytes + sizeof(record)));
    }

    // A table result as the PSI/SI task sends it, of the collection under
    // way now or of the one given.
    static void report(const Bytes &result) { report(PSISI_GetMonitorCollection(), result); }
    static void report(uint16_t collection, const Bytes &result) {
        post(MONITOR_PSISI_CMD_RECEIVE | uint32_t{collection} << MONITOR_PSISI_COLLECTION_SHIFT,
             result);
    }

    static Bytes result(uint16_t pid, uint16_t tableId, uint8_t version, const Bytes &rest = {}) {
        Bytes message = {static_cast<uint8_t>(pid >> 8), static_cast<uint8_t>(pid),
                         static_cast<uint8_t>(tableId >> 8), static_cast<uint8_t>(tableId),
                         version};
        message.insert(message.end(), rest.begin(), rest.end());
        return message;
    }

    static bool waitOpen(uint16_t pid, uint16_t tableId) {
        return WaitUntil("the filter of table " + std::to_string(tableId) + " on PID " +
                             std::to_string(pid) + " open",
                         [&] { return tableOpen(pid, tableId); });
    }

    // NIT, SDT and PAT of one program, then its PMT with this version.
    void collect(uint8_t pmtVersion) {
        ASSERT_TRUE(waitOpen(PSISI_PID_NIT, PSISI_TID_NIT_ACTUAL));
        report(result(PSISI_PID_NIT, PSISI_TID_NIT_ACTUAL, 4));
        ASSERT_TRUE(waitOpen(PSISI_PID_SDT, PSISI_TID_SDT_ACTUAL));
        report(result(PSISI_PID_SDT, PSISI_TID_SDT_ACTUAL, 10));
        ASSERT_TRUE(waitOpen(PSISI_PID_PAT, PSISI_TID_PAT));
        report(result(0, 0, 18, {0, 1, 0x01, 0x01, 0x01, 0x00}));
        ASSERT_TRUE(waitOpen(0x100, PSISI_TID_PMT));
        // The PMT section from its table id: program number at section byte 3.
        report(result(0x100, 2, pmtVersion, {2, 0xB0, 9, 0x01, 0x01}));
    }

    // Returns once the monitor has handled every command posted before.
    void settle() {
        sm_trace_set_level(TRACE_MOD_SIMONITOR, 4);
        const std::string line = "MONITOR_PsisiTask()- recv msg command is 126.";
        const size_t before = trace_.count(line);
        post(126);
        ASSERT_TRUE(WaitUntil("the monitor task's trace of command 126",
                              [&] { return trace_.count(line) > before; }));
    }

    UiTestController *ui_ = nullptr;
};

TEST_F(SiMonitorTest, ConfirmWhileStoppedAnswersNotUpdated) {
    post(MONITOR_PSISI_CMD_STOP);
    post(MONITOR_PSISI_CMD_UPDATE_CONFIRM, {1});
    ASSERT_TRUE(ui_->waitForEvents(EVENT_CHANNEL_UPDATE));
    EXPECT_EQ(Bytes{0}, ui_->events(EVENT_CHANNEL_UPDATE)[0].payload);
}

TEST_F(SiMonitorTest, StreamWithoutNitGoesOnToTheSdtAfterTenSeconds) {
    start(474000, 0);
    // The table is seen open while its filter opens; its timer runs once
    // the monitor has handled the start.
    settle();
    ASSERT_TRUE(tableOpen(PSISI_PID_NIT, PSISI_TID_NIT_ACTUAL));
    EXPECT_FALSE(tableOpen(PSISI_PID_SDT, PSISI_TID_SDT_ACTUAL));
    clock_->advance(MONITOR_PSISI_NIT_TIMEOUT_MS);
    EXPECT_TRUE(waitOpen(PSISI_PID_SDT, PSISI_TID_SDT_ACTUAL));
}

// The start that ended the last switch can still be queued when the zapper
// begins the next one on the same stream: it must not open the tables again
// and take the PAT the zapper waits for. A monitor already running stops.
TEST_F(SiMonitorTest, WhileTheZapperHasTheTablesAStartOpensNothing) {
    start(474000, 0);
    ASSERT_TRUE(waitOpen(PSISI_PID_NIT, PSISI_TID_NIT_ACTUAL));
    simonitor::zapperTakesTables();
    EXPECT_EQ(MONITOR_PSISI_STOPPED, MONITOR_PsisiGetState());
    PSISI_CloseAllTableFilter();
    PSISI_SetPsisiTaskStatus(PSISI_STATUS_ZAPPING);
    start(474000, 0);
    settle();
    EXPECT_FALSE(tableOpen(PSISI_PID_NIT, PSISI_TID_NIT_ACTUAL));
    EXPECT_EQ(PSISI_STATUS_ZAPPING, PSISI_GetPsisiTaskStatus());

    PSISI_SetPsisiTaskStatus(PSISI_STATUS_IDLE);
    simonitor::zapperGivesTablesBack();
    start(474000, 0);
    EXPECT_TRUE(waitOpen(PSISI_PID_NIT, PSISI_TID_NIT_ACTUAL));
}

TEST_F(SiMonitorTest, KnownStreamIsArmedAtOnceAndAChangedPmtReachesThePlayTask) {
    start(474000, 0);
    collect(3); // the first PMT after a restart: not handed on
    settle();   // all four armed again, one after the other
    EXPECT_TRUE(tableOpen(PSISI_PID_PAT, PSISI_TID_PAT));
    EXPECT_TRUE(tableOpen(PSISI_PID_NIT, PSISI_TID_NIT_ACTUAL));
    EXPECT_TRUE(tableOpen(PSISI_PID_SDT, PSISI_TID_SDT_ACTUAL));
    EXPECT_TRUE(tableOpen(0x100, PSISI_TID_PMT));
    EXPECT_TRUE(playCommands().calls(PLAY_CMD_PMT_DATA).empty());

    post(MONITOR_PSISI_CMD_STOP);
    start(474000, 0); // same stream, versions known: armed without collecting
    report(result(0x100, 2, 4, {2, 0xB0, 9, 0x01, 0x01}));
    ASSERT_TRUE(WaitUntil("the PMT passed on to the play task",
                          [] { return !playCommands().calls(PLAY_CMD_PMT_DATA).empty(); }));
    EXPECT_EQ((Bytes{2, 0xB0, 9, 0x01, 0x01}), playCommands().calls(PLAY_CMD_PMT_DATA)[0].data);

    post(MONITOR_PSISI_CMD_STOP);
    start(474000, 1); // another PLP: collected again from the NIT
    settle();
    EXPECT_FALSE(tableOpen(PSISI_PID_SDT, PSISI_TID_SDT_ACTUAL));
    EXPECT_TRUE(tableOpen(PSISI_PID_NIT, PSISI_TID_NIT_ACTUAL));
}

// New versions of PAT, NIT and SDT at once: the PAT's report restarts the
// collection; the NIT's and SDT's, queued behind it, were parsed into the
// list the restart empties and must not count as collected. All three were
// parsed before the restart, so all carry the collection of then: the
// restart may already have started the next one while the test still posts.
TEST_F(SiMonitorTest, ReportsQueuedBeforeARestartAreNotTakenForTheNewCollection) {
    start(474000, 0);
    collect(3);
    ASSERT_TRUE(waitOpen(PSISI_PID_PAT, PSISI_TID_PAT)); // armed
    const uint16_t parsedIn = PSISI_GetMonitorCollection();
    {
        tavello::channel::ListAccess held; // the restart waits to empty the list
        report(parsedIn, result(0, 0, 19, {0, 1, 0x01, 0x01, 0x01, 0x00}));
        report(parsedIn, result(PSISI_PID_NIT, PSISI_TID_NIT_ACTUAL, 5));
        report(parsedIn, result(PSISI_PID_SDT, PSISI_TID_SDT_ACTUAL, 11));
    }
    settle();
    EXPECT_TRUE(tableOpen(PSISI_PID_NIT, PSISI_TID_NIT_ACTUAL)) << "collecting from the NIT";
    EXPECT_FALSE(tableOpen(PSISI_PID_SDT, PSISI_TID_SDT_ACTUAL));
    EXPECT_FALSE(tableOpen(PSISI_PID_PAT, PSISI_TID_PAT));
}

// A parse sends its report once its table is unlocked: the report of an
// SDT parsed into the list that the restart then emptied can arrive after
// the restart, once the new collection has opened the SDT. It must not
// count as the new collection's SDT (which would leave the list empty).
TEST_F(SiMonitorTest, AReportOfATableClosedByTheRestartIsNotTheNewCollections) {
    start(474000, 0);
    collect(3);
    ASSERT_TRUE(waitOpen(PSISI_PID_PAT, PSISI_TID_PAT)); // armed
    const uint16_t closed = PSISI_GetMonitorCollection();
    report(result(0, 0, 19, {0, 1, 0x01, 0x01, 0x01, 0x00})); // restarts
    settle();
    ASSERT_NE(closed, PSISI_GetMonitorCollection());
    report(result(PSISI_PID_NIT, PSISI_TID_NIT_ACTUAL, 5));
    ASSERT_TRUE(waitOpen(PSISI_PID_SDT, PSISI_TID_SDT_ACTUAL));
    report(closed, result(PSISI_PID_SDT, PSISI_TID_SDT_ACTUAL, 11));
    settle();
    EXPECT_TRUE(tableOpen(PSISI_PID_SDT, PSISI_TID_SDT_ACTUAL)) << "still waiting for the SDT";
    EXPECT_FALSE(tableOpen(PSISI_PID_PAT, PSISI_TID_PAT));
    report(result(PSISI_PID_SDT, PSISI_TID_SDT_ACTUAL, 11));
    EXPECT_TRUE(waitOpen(PSISI_PID_PAT, PSISI_TID_PAT));
}

// The user answers an offered update some time later. A new version parsed
// meanwhile (or a table parsed twice while the monitor was behind) must not
// empty the offered list before the answer: the confirmed update then
// changed nothing and still answered "updated".
TEST_F(SiMonitorTest, TheConfirmedUpdateAppliesTheListOffered) {
    TunerBaseParam tuning{474000, 0, 0, 8, TUNER_TYPE_DVBT2, 0};
    ASSERT_EQ(0, PSISI_SetCurTunerPara(&tuning));
    const PSISI_T2Para_t t2{0, 0, 0, 0};
    ASSERT_EQ(0, PSISI_SetCurT2Para(&t2));
    const dvb_service_t kept = t2Service(0x0A01, 0x101, 474000, 0);
    const dvb_service_t dropped = t2Service(0x0A01, 0x102, 474000, 0);
    addToList(kept);
    addToList(dropped);
    start(474000, 0);
    ASSERT_TRUE(waitOpen(PSISI_PID_NIT, PSISI_TID_NIT_ACTUAL)); // the list emptied
    // What the new SDT's parse put into the monitor list: the first service.
    ASSERT_EQ(0, CHANNEL_UpdateServiceInfoToList(&kept, SER_LIST_MONITOR));
    const uint16_t offered = PSISI_GetMonitorCollection();
    collect(3);
    ASSERT_TRUE(ui_->waitForEvents(EVENT_CHANNEL_NEED_UPDATE));
    report(offered, result(0, 0, 19, {0, 1, 0x01, 0x01, 0x01, 0x00}));
    post(MONITOR_PSISI_CMD_UPDATE_CONFIRM, {1});
    ASSERT_TRUE(ui_->waitForEvents(EVENT_CHANNEL_UPDATE));
    EXPECT_EQ(Bytes{1}, ui_->events(EVENT_CHANNEL_UPDATE)[0].payload);
    dvb_service_t stored{};
    ASSERT_EQ(0, CHANNEL_ServiceInfoGet(&dropped.m_stService, &stored, SER_LIST_ORIGINAL));
    EXPECT_EQ(0, stored.m_bIsVaild) << "the update did not take the dropped service away";
    ASSERT_EQ(0, CHANNEL_ServiceInfoGet(&kept.m_stService, &stored, SER_LIST_ORIGINAL));
    EXPECT_EQ(1, stored.m_bIsVaild);
}

} // namespace
} // namespace tavello::test
