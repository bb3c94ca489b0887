// PSI/SI tables: slots, filters, time-outs, CRC handling and the section
// bookkeeping, through the real demultiplexer, timers and task "psisi".
#include "ciresource/dt_clock.h"
#include "psisi_fixture.h"
#include "runtime/apptimer.h"
#include "si/si_monitor.h"
#include "test_clock.h"
#include "wait_until.h"

#include <algorithm>
#include <atomic>

namespace tavello::test {
namespace {

// Counts the section filters a table holds. A free entry of handles contains DEMUX_INVALID_HANDLE,
// so the result does not depend on which entries are in use.
size_t openHandles(const PSISI_TableInfo &table) {
    return static_cast<size_t>(std::count_if(std::begin(table.handles), std::end(table.handles),
                                             [](int32_t h) { return h != DEMUX_INVALID_HANDLE; }));
}

// Reads big-endian: the bytes 0x01, 0x00 give 0x100. There is no bounds check, so offset + 1 has
// to lie inside data.
uint16_t read16(const std::vector<uint8_t> &data, size_t offset) {
    return static_cast<uint16_t>(data[offset] << 8 | data[offset + 1]);
}

// Program numbers of the PAT results the scan received.
std::vector<std::vector<uint16_t>> patResults() {
    std::vector<std::vector<uint16_t>> results;
    for (const Post &post : postsTo(Neighbour::Search, 5)) {
        std::vector<uint16_t> programs;
        // The program count sits at offset 5 and the entries follow from offset 7. A post too
        // short to hold the count yields an empty program list but still counts as one result.
        const uint16_t count = post.data.size() >= 7 ? read16(post.data, 5) : 0;
        for (uint16_t i = 0; i < count; ++i) {
            // An entry is four bytes, program number then PID, and only the number is kept:
            // program 0 is read at offset 7, program 1 at offset 11.
            programs.push_back(read16(post.data, 7 + 4u * i));
        }
        results.push_back(programs);
    }
    return results;
}

// A PAT result of count programs 1, 2, ... with PMT PIDs from 0x100 on.
Bytes PatResultOf(uint16_t count) {
    // Same layout as patResults() reads: five bytes left zero, the count, then four bytes per
    // program. PatResultOf(2) is 5 + 2 + 2 * 4 = 15 bytes long, PatResultOf(0) just 7.
    Bytes result = Cat({Bytes(5, 0), U16(count)});
    for (uint16_t i = 0; i < count; ++i) {
        result = Cat({result, U16(i + 1), U16(0x100 + i)});
    }
    return result;
}

// Returns the raw bytes of the matching posts, so that a test can compare number, order and
// content of the time-outs in one expectation.
std::vector<std::vector<uint8_t>> timeoutsTo(Neighbour neighbour, uint32_t command) {
    std::vector<std::vector<uint8_t>> messages;
    for (const Post &post : postsTo(neighbour, command)) {
        messages.push_back(post.data);
    }
    return messages;
}

using Tables = PsisiTest;

TEST_F(Tables, RestartingATableKeepsItsSlotTimerAndSectionStateWithOneNewFilter) {
    os::ScopedTestClock clock;
    ASSERT_EQ(TIMER_Init(), 0);
    ASSERT_TRUE(clock->waitForSleepers(1)) << "the task apptimer did not start";
    setContext(PSISI_STATUS_SEARCH);
    ASSERT_EQ(PSISI_StartPatFilter(0), 0);
    // Section 0 of a table whose last section is 1. The table stays incomplete, which matters
    // here: a complete one would drop its version and section bits, and nothing would be left to
    // compare after the restart.
    const Bytes first = PatSection(kTestTsId, {{1, 0x100}}, 3, 0, 1);
    ASSERT_EQ(ProcessPatTable(handleOf(0, 0), first.data(), first.size()), 0);
    const PSISI_TableInfo before = tableOf(0, 0);

    clock->advanceInSteps(6000, 100);
    ASSERT_EQ(PSISI_StartPatFilter(0), 0);
    const PSISI_TableInfo after = tableOf(0, 0);
    EXPECT_EQ(after.timerId, before.timerId);
    EXPECT_EQ(after.state.version, 3);
    // Bit 0 stands for section 0, the one section parsed before the restart.
    EXPECT_EQ(after.state.received[0], 0x01);
    EXPECT_EQ(openHandles(after), 1u);

    // The PAT's 10 s count from the restart.
    clock->advanceInSteps(6000, 100);
    // 12 s after the first start but only 6 s after the second. A timer still counting from the
    // first start would have run out at 10 s.
    EXPECT_TRUE(timeoutsTo(Neighbour::Search, 6).empty());
    // Brings the time since the restart to 10.2 s, just past the time-out.
    clock->advanceInSteps(4200, 100);
    ASSERT_TRUE(waitForPost(Neighbour::Search, [](const Post &p) { return p.command == 6; }));
    // The four bytes are PID and table id, 16 bits each; both are 0 for the PAT.
    EXPECT_EQ(timeoutsTo(Neighbour::Search, 6), (std::vector<std::vector<uint8_t>>{{0, 0, 0, 0}}));
}

TEST_F(Tables, APatFilterWithATransportStreamIdPassesOnlyThatStream) {
    startTask();
    setContext(PSISI_STATUS_SEARCH);
    ASSERT_EQ(PSISI_StartPatFilter(0), 0);
    // Started with 0, the filter accepts both streams, so each one-section PAT gives a result of
    // its own.
    feed(0, {PatSection(1, {{11, 0x100}}), PatSection(kTestTsId, {{22, 0x100}})});
    drain();
    EXPECT_EQ(patResults(), (std::vector<std::vector<uint16_t>>{{11}, {22}}));

    clearPosts();
    // Restarts the table that is already open. If the filter of the first start stayed open beside
    // the new one, program 11 would show up again below.
    ASSERT_EQ(PSISI_StartPatFilter(kTestTsId), 0);
    feed(0, {PatSection(1, {{11, 0x100}}), PatSection(kTestTsId, {{22, 0x100}})});
    drain();
    EXPECT_EQ(patResults(), (std::vector<std::vector<uint16_t>>{{22}}));
}

// A queued PMT whose table cannot be opened waits for the close of a PMT
// table of the queue; with none of them open it counts as timed out at
// once. Nothing is posted for it: the scan and the SI version monitor start
// PMTs on their own task, whose queue may be full.
TEST_F(Tables, WithoutAFreeSlotOrTimerAStartFailsAndAQueuedPmtWaitsOrCountsAsTimedOut) {
    setContext(PSISI_STATUS_SEARCH);
    for (uint16_t i = 0; i < PSISI_TABLE_SLOTS; ++i) {
        ASSERT_EQ(PSISI_StartPmtFilter(0x100 + i, i + 1), 0) << i;
    }
    EXPECT_EQ(PSISI_StartPmtFilter(0x200, 99), -1);
    EXPECT_TRUE(traces_.contains("PSISI_TableOpenAndLock() - error open"));
    ASSERT_EQ(PSISI_CloseAllTableFilter(), 0);

    // Every slot but one holds a table without time-out.
    const uint16_t sdtOther[] = {0xFF46};
    // Distinct PIDs make each start take a slot of its own; the loop stops one short of
    // PSISI_TABLE_SLOTS.
    for (uint16_t i = 0; i + 1 < PSISI_TABLE_SLOTS; ++i) {
        ASSERT_EQ(PSISI_StartTableFilter(0x400 + i, 0x46, sdtOther, 1), 0) << i;
    }
    PSISI_TableInfo table{};
    const Bytes patResult = PatResultOf(2);
    // Two PMTs compete for one slot: 0x100 gets it and 0x101 has to wait in the queue.
    ASSERT_EQ(SavePmtPidInfo(patResult.data(), patResult.size()), 0);
    EXPECT_TRUE(psisi::snapshotTable(0x100, 2, &table));
    EXPECT_FALSE(psisi::snapshotTable(0x101, 2, &table));
    EXPECT_EQ(PSISI_IsAllPmtReceived(), 0);
    ASSERT_EQ(PSISI_CloseTableFilter(0x100, 2), 0);
    // The close freed the slot, and this call moves the waiting 0x101 into it.
    ASSERT_EQ(PSISI_StartNextPmtFilter(), 0);
    EXPECT_TRUE(psisi::snapshotTable(0x101, 2, &table));
    ASSERT_EQ(PSISI_CloseTableFilter(0x101, 2), 0);
    EXPECT_EQ(PSISI_IsAllPmtReceived(), 1);

    // The last slot taken too: no PMT table of the queue can ever close.
    ASSERT_EQ(PSISI_StartTableFilter(0x500, 0x46, sdtOther, 1), 0);
    ASSERT_EQ(SavePmtPidInfo(patResult.data(), patResult.size()), 0);
    EXPECT_FALSE(psisi::snapshotTable(0x100, 2, &table));
    EXPECT_EQ(PSISI_IsAllPmtReceived(), 1);
    EXPECT_TRUE(timeoutsTo(Neighbour::Search, 6).empty());

    ASSERT_EQ(PSISI_CloseTableFilter(0x400, 0x46), 0);
    // Holding this timer leaves a free slot but no timer, so the next start gets past the slot
    // search and fails at the timer, as the different trace shows.
    const uint32_t held = TIMER_OpenAppTimer(); // the timer the close gave back
    ASSERT_NE(held, TIMER_INVALID_ID);
    EXPECT_EQ(PSISI_StartPmtFilter(0x200, 99), -1);
    EXPECT_TRUE(traces_.contains("PSISI_TableOpenAndLock() - faile to open timer"));
    TIMER_CloseAppTimer(held);
    // The same start now succeeds. It also proves that the failed attempt gave its slot back,
    // because that was the only free one.
    EXPECT_EQ(PSISI_StartPmtFilter(0x200, 99), 0);
    ASSERT_EQ(PSISI_CloseAllTableFilter(), 0);
}

TEST_F(Tables, ATableKeepsEightFiltersAndAFurtherOneIsNotLeftOpen) {
    std::vector<uint16_t> filters;
    std::vector<uint8_t> counts;
    for (uint8_t i = 0; i < 9; ++i) {
        // Five words per filter, stored one filter after another. Only the last word varies with
        // i, which makes the nine filters differ.
        for (uint16_t entry : {uint16_t{0xFF02}, uint16_t{0}, uint16_t{0}, uint16_t{0xFF00},
                               static_cast<uint16_t>(0xFF00 | i)}) {
            filters.push_back(entry);
        }
        counts.push_back(5);
    }
    // The start reports success although just eight of the nine filters are kept.
    ASSERT_EQ(EPG_StartTableFilter(0x100, 2, filters.data(), counts.data(), 9, 0), 0);
    const PSISI_TableInfo table = tableOf(0x100, 2);
    EXPECT_EQ(openHandles(table), 8u);
    EXPECT_EQ(table.timerId, TIMER_INVALID_ID);

    // After the close every filter of the PID is free again.
    ASSERT_EQ(PSISI_CloseTableFilter(0x100, 2), 0);
    const uint16_t word = 0xFF02;
    // Opens as many filters as the PID can have. A ninth filter left open by the start would still
    // occupy a place, and the last open would fail.
    for (int i = 0; i < DEMUX_SLOTS_PER_PID; ++i) {
        const Demux_SectionFilterRequest request{0x100, 1, 1, &word, ReceivePsisiCallback};
        int32_t handle = DEMUX_INVALID_HANDLE;
        EXPECT_EQ(Filter_OpenSectionFilter(&request, &handle), 0) << i;
    }
}

// Atomic because the hook may run on another thread than the test that reads it. It is not reset,
// so a further test using this hook would upset the exact count expected below.
std::atomic<int> g_dateHookRuns{0};
void countDateHook() {
    ++g_dateHookRuns;
}

TEST_F(Tables, TimeTablesAreParsedWhateverTheirCrcOtherTablesOnlyWithAGoodOne) {
    startTask();
    setContext(PSISI_STATUS_SEARCH);
    PSISI_SetDateHook(countDateHook);
    const Bytes service = ServiceDescriptor(0x19, Text("P"), Text("N"));
    const std::vector<std::pair<uint16_t, Bytes>> tables = {
        {0x00, PatSection(kTestTsId, {{1, 0x100}})},
        {0x11, SdtSection(kTestTsId, SdtBody(kTestOrgNetId, {SdtService(1, service)}))},
        {0x10, NitSection(1, NitBody({}, {}))},
        {0x100, PmtSection(1, PmtBody({}, {PmtStream(0x24, 0x101)}))},
    };
    ASSERT_EQ(PSISI_StartPatFilter(0), 0);
    ASSERT_EQ(PSISI_StartSdtFilter(0), 0);
    ASSERT_EQ(PSISI_StartNitFilter(0, 0x40), 0);
    ASSERT_EQ(PSISI_StartPmtFilter(0x100, 1), 0);
    ASSERT_EQ(PSISI_StartTdtFilter(), 0);
    ASSERT_EQ(PSISI_StartTotFilter(), 0);
    // None of these four may produce a post, while the TOT below is fed with a bad CRC as well and
    // the time is still taken over.
    for (const auto &[pid, section] : tables) {
        feed(pid, {WithBadCrc(section)});
    }
    feed(0x14, {TdtSection(UtcTime(60000, 12, 0, 0)),
                WithBadCrc(TotSection(UtcTime(60000, 12, 0, 0), {}))});
    drain();
    EXPECT_TRUE(postsTo(Neighbour::Search).empty());
    EXPECT_EQ(g_dateHookRuns.load(), 1);
    // Day 60000 is a Modified Julian Date and 40587 is 1 January 1970: 19413 days * 86400 + 43200
    // gives 1677326400 s. The tolerance covers the time that passes during the test.
    EXPECT_NEAR(dt_get_utc_time(), int64_t{60000 - 40587} * 86400 + 12 * 3600, 5);

    // The same sections with a good CRC. All four results arrive, so the damaged ones neither
    // closed the filters nor marked their section as received.
    for (const auto &[pid, section] : tables) {
        feed(pid, {section});
    }
    drain();
    EXPECT_EQ(postsTo(Neighbour::Search, 5).size(), 4u);
}

TEST_F(Tables, TimeOutsReachTheTasksThatWaitForTheirTable) {
    os::ScopedTestClock clock;
    ASSERT_EQ(TIMER_Init(), 0);
    ASSERT_TRUE(clock->waitForSleepers(1)) << "the task apptimer did not start";
    setContext(PSISI_STATUS_MONITOR);
    ASSERT_EQ(PSISI_StartPmtFilter(0x100, 1), 0);
    ASSERT_EQ(PSISI_StartNitFilter(0, 0x40), 0);
    ASSERT_EQ(PSISI_StartSdtFilter(0), 0);
    clock->advanceInSteps(10200, 100);
    ASSERT_TRUE(WaitUntil("three table time-outs posted to the search task",
                          [] { return postsTo(Neighbour::Search, 6).size() == 3; }));
    // PID and table id, big-endian: the PMT on 0x100 with table id 2 becomes 01 00 00 02.
    const std::vector<uint8_t> pmt{0x01, 0x00, 0, 2}, nit{0, 0x10, 0, 0x40}, sdt{0, 0x11, 0, 0x42};
    // The search task hears of all three tables, the zapper of the PMT alone, the monitor of PMT
    // and NIT. The SDT is expected before the NIT although it was started after it.
    EXPECT_EQ(timeoutsTo(Neighbour::Search, 6), (std::vector<std::vector<uint8_t>>{pmt, sdt, nit}));
    EXPECT_EQ(timeoutsTo(Neighbour::Zapper, 5), (std::vector<std::vector<uint8_t>>{pmt}));
    EXPECT_EQ(timeoutsTo(Neighbour::Monitor, 5), (std::vector<std::vector<uint8_t>>{pmt, nit}));
    for (const Post &post : postsTo(Neighbour::Monitor, 5)) {
        // The bits above the shift carry the collection number, which has to be the current one.
        EXPECT_EQ(post.command >> MONITOR_PSISI_COLLECTION_SHIFT, PSISI_GetMonitorCollection());
    }
    EXPECT_TRUE(traces_.contains("ReceivePsisiTimeroutCallback() - received timeout, 0x100, 0x2"));
}

TEST_F(Tables, SectionsAreCollectedOncePerVersionAndACompleteTableStartsAnew) {
    setContext(PSISI_STATUS_SEARCH);
    ASSERT_EQ(PSISI_StartPatFilter(0), 0);
    const int32_t handle = handleOf(0, 0);
    // Calls the parser directly instead of feeding the demultiplexer, so the results can be
    // checked right after each call.
    auto parse = [&](const Bytes &section) {
        ASSERT_EQ(ProcessPatTable(handle, section.data(), section.size()), 0);
    };
    const Bytes first = PatSection(kTestTsId, {{1, 0x100}, {2, 0x101}}, 3, 0, 1);
    const Bytes second = PatSection(kTestTsId, {{3, 0x102}}, 3, 1, 1);
    parse(first);
    // The repeat of section 0 must neither complete the table nor add its programs twice.
    parse(first);
    EXPECT_TRUE(patResults().empty());
    parse(second);
    EXPECT_EQ(patResults(), (std::vector<std::vector<uint16_t>>{{1, 2, 3}}));
    // Completion resets the version to 0xFF, so the same version can be collected again from the
    // start.
    EXPECT_EQ(tableOf(0, 0).state.version, 0xFF);

    parse(first);                                        // collected again after the complete table
    parse(PatSection(kTestTsId, {{3, 0x102}}, 4, 1, 1)); // a new version forgets section 0
    // Section 1 of version 4 must not complete the table together with section 0 of version 3.
    EXPECT_EQ(patResults().size(), 1u);
    parse(PatSection(kTestTsId, {{4, 0x103}}, 4, 0, 1));
    ASSERT_EQ(patResults().size(), 2u);
    // Programs are listed in order of arrival: section 1 came first with program 3, then section 0
    // with program 4.
    EXPECT_EQ(patResults()[1].back(), 4);
}

TEST_F(Tables, AQueueOfFortyPmtsStartsSixteenThenOneByOne) {
    setContext(PSISI_STATUS_SEARCH);
    const Bytes patResult = PatResultOf(40);
    ASSERT_EQ(SavePmtPidInfo(patResult.data(), patResult.size()), 0);
    PSISI_TableInfo table{};
    // Entry i has PID 0x100 + i, so the first sixteen are 0x100 to 0x10F.
    auto isOpen = [&](uint16_t i) { return psisi::snapshotTable(0x100 + i, 2, &table); };
    EXPECT_TRUE(isOpen(15));
    EXPECT_FALSE(isOpen(16));
    for (uint16_t i = 0; i < 40; ++i) {
        // Asked before the close, so even in the last pass one table is still open and the answer
        // is 0.
        EXPECT_EQ(PSISI_IsAllPmtReceived(), 0);
        ASSERT_EQ(PSISI_CloseTableFilter(0x100 + i, 2), 0);
        ASSERT_EQ(PSISI_StartNextPmtFilter(), 0);
        // Closing entry 0 lets entry 16 start, and so on until entry 23 brings in entry 39. From
        // then on nothing waits, and the start call still returns 0.
        if (i + 16 < 40) {
            EXPECT_TRUE(isOpen(i + 16));
        }
    }
    EXPECT_EQ(PSISI_IsAllPmtReceived(), 1);
}

// The SI version monitor stopped half-way through one stream's PMTs; the
// next stream's PAT lists no program. None of the old stream's PMTs is
// started on the new one.
TEST_F(Tables, AnEmptyPatEmptiesTheQueueOfTheStreamBefore) {
    setContext(PSISI_STATUS_MONITOR);
    const Bytes patResult = PatResultOf(20);
    // Sixteen of the twenty PMTs open at once; 0x110 to 0x113 remain queued when the tables are
    // closed.
    ASSERT_EQ(SavePmtPidInfo(patResult.data(), patResult.size()), 0);
    ASSERT_EQ(PSISI_CloseAllTableFilter(), 0); // the retune
    const Bytes emptyPat = PatResultOf(0);
    ASSERT_EQ(SavePmtPidInfo(emptyPat.data(), emptyPat.size()), 0);
    PSISI_TableInfo table{};
    for (uint16_t i = 0; i < 20; ++i) {
        EXPECT_FALSE(psisi::snapshotTable(0x100 + i, 2, &table)) << i;
    }
    EXPECT_EQ(PSISI_StartNextPmtFilter(), 0);
    // 0x110 was next in the old queue, so it is the one that would open here if the empty PAT had
    // left the queue alone.
    EXPECT_FALSE(psisi::snapshotTable(0x110, 2, &table));
    EXPECT_EQ(PSISI_IsAllPmtReceived(), 1);
}

} // namespace
} // namespace tavello::test
