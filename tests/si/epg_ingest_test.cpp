// Guide ingestion: EIT sections through the event walk, the keep rules and
// the version list into a fresh database file, with the receiver clock
// frozen on 2022-04-02 08:00 local time (offset 0).
#include "guide_db_file.h"
#include "guide_fixture.h"
#include "streamkit/eit_builder.h"
#include "wait_until.h"

#include "epg_version_list.h"
#include "psisi_table_slots.h"
#include "runtime/sm.h"
#include "si/epg_ingest.h"
#include "si/epg_time.h"
#include "stick/link/demux.h"

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace tavello::test {

using namespace tavello::streamkit;
namespace {

constexpr EitService kService{0x4111, 8465, 8395};
constexpr uint8_t kPresentFollowing = 0x4E;
constexpr uint8_t kSchedule = 0x50;

// Seconds for a time on a day of April 2022. As the offset is 0, the same number serves as the UTC
// start inside a section and as the local start expected in the database.
int64_t at(int32_t day, int32_t hour, int32_t minute = 0) {
    return EPG_DateToSeconds(2022, 4, day, hour, minute, 0);
}

// One reported change, kept by value so that it can be checked after the callback has returned.
struct Change {
    EPG_EventChangeInfo_t info;
    uint32_t kind;
};

// Feeds sections to the guide on the test's own thread through process, then looks at the database
// rows and the recorded change reports. Tests that call EPG_Init also get reports from guide
// tasks, which is why the record is locked.
class EpgIngestTest : public GuideTest {
protected:
    void SetUp() override {
        GuideTest::SetUp();
        SM_Init();
        // Without a valid local time the guide ignores sections, so this comes before any test
        // body.
        setLocalTime(2022, 4, 2, 8, 0, 0);
        EPG_SetEventChangeNotifyCallback(this, onChange);
    }
    // The guide's tasks outlive the test: no call reaches it once it is gone.
    void TearDown() override {
        EPG_SetEventChangeNotifyCallback(nullptr, nullptr);
        GuideTest::TearDown();
    }

    // Static because the guide takes a plain function pointer; the fixture comes back through
    // context. It may run on a guide task, so it only appends under the lock.
    static void onChange(void *context, EPG_EventChangeInfo_t info, uint32_t kind) {
        auto *test = static_cast<EpgIngestTest *>(context);
        std::lock_guard<std::mutex> guard(test->mutex_);
        test->changes_.push_back({info, kind});
    }

    // Returns a copy, so the caller can look through it while a guide task appends more.
    std::vector<Change> changes() {
        std::lock_guard<std::mutex> guard(mutex_);
        return changes_;
    }

    // A result of 0 does not prove that anything was stored: sections that are ignored or too
    // short, and failed writes, give 0 as well. Tests therefore check the rows too.
    static int process(const Bytes &section) {
        return EPG_ProcessEitTable(0, section.data(), static_cast<uint32_t>(section.size()));
    }
    static Bytes section(uint8_t tableId, uint8_t version, const std::vector<EitEvent> &events) {
        return EitSectionOf(tableId, kService, version, events);
    }
    static EitEvent event(uint16_t id, int64_t start, uint32_t duration, const Bytes &more = {}) {
        return EitEvent{id, start, duration, more};
    }

    int rows(const char *table, const std::string &where = "") { return db_.count(table, where); }
    // The first column of each row, in query order, with an SQL null as the text NULL.
    std::vector<std::string> column(const std::string &sql) {
        std::vector<std::string> values;
        for (const GuideDbFile::Row &row : db_.rows(sql)) {
            values.push_back(row.at(0).value_or("NULL"));
        }
        return values;
    }

    GuideDbFile db_;
    // Guards changes_.
    std::mutex mutex_;
    std::vector<Change> changes_;
};

TEST_F(EpgIngestTest, SectionsBeforeTheFirstTotAreIgnored) {
    // Takes back the valid time that SetUp has set, which is the state of a receiver that has not
    // yet seen a TOT.
    dt_set_local_time_offset(0, 0);
    EXPECT_EQ(0,
              process(section(kPresentFollowing, 1,
                              {event(1, at(2, 8), 3600, ShortEventDescriptor("deu", "A", ""))})));
    EXPECT_EQ(0, rows("eit_pf_table"));
    EXPECT_TRUE(changes().empty());
}

TEST_F(EpgIngestTest, PresentFollowingIsWrittenOnceAndReplacedByANewVersion) {
    // One short event, one extended event and one content item, so that each item table should
    // hold exactly one row.
    const auto items = [](const std::string &name) {
        Bytes all = ShortEventDescriptor("deu", name, "Text");
        for (const Bytes &more :
             {ExtendedEventDescriptor(0, 0, "deu", "Long"), ContentDescriptor({{0x12, 0x34}})}) {
            all.insert(all.end(), more.begin(), more.end());
        }
        return all;
    };
    const Bytes first = section(kPresentFollowing, 1, {event(1, at(2, 8), 3600, items("Old"))});
    ASSERT_EQ(0, process(first));
    // The repeat has the same version, so it must neither double a row nor report a second change.
    ASSERT_EQ(0, process(first));
    const std::vector<std::string> tables = {"eit_pf_table", "eit_pf_short_event_table",
                                             "eit_pf_extented_event_table", "eit_pf_content_table"};
    for (const std::string &table : tables) {
        EXPECT_EQ(1, rows(table.c_str())) << table;
    }
    ASSERT_EQ(1u, changes().size());
    // Copied out, because the vector that changes() returns is gone at the end of the statement.
    const Change change = changes()[0];
    EXPECT_EQ(uint32_t{EPG_CHANGE_PRESENT_FOLLOWING}, change.kind);
    EXPECT_EQ(kService.serviceId, change.info.m_wServiceId);
    EXPECT_EQ(kService.tsId, change.info.m_wTsId);
    EXPECT_EQ(kService.onId, change.info.m_wOnId);
    ASSERT_EQ(1u, change.info.m_dwDateCount);
    EXPECT_EQ(2022u, change.info.m_astDates[0].m_dwYear);
    EXPECT_EQ(4, change.info.m_astDates[0].m_bMonth);
    EXPECT_EQ(2, change.info.m_astDates[0].m_bDay);

    // Same event id and start, new version. The counts stay at 1 only if the old rows leave the
    // event table and all three item tables.
    ASSERT_EQ(0, process(section(kPresentFollowing, 2, {event(1, at(2, 8), 3600, items("New"))})));
    for (const std::string &table : tables) {
        EXPECT_EQ(1, rows(table.c_str())) << table;
    }
    EXPECT_EQ((std::vector<std::string>{"New"}),
              column("select event_name from eit_pf_short_event_table"));
    EXPECT_EQ((std::vector<std::string>{"2"}), column("select version_number from eit_pf_table"));
    EXPECT_EQ(2u, changes().size());
}

TEST_F(EpgIngestTest, ScheduleKeepsOnlyTheSevenDayWindow) {
    const int64_t windowEnd = at(2, 0) + EPG_GUIDE_WINDOW_SECONDS;
    // Event 1 ends exactly at midnight, where the window begins, and is dropped; event 4 runs
    // until 01:00 and stays although it began the day before. Event 3 starts one second after the
    // end of the window.
    ASSERT_EQ(0, process(section(kSchedule, 1,
                                 {event(1, at(1, 22), 7200), event(2, at(2, 9), 3600),
                                  event(3, windowEnd + 1, 600), event(4, at(1, 23), 7200)})));
    EXPECT_EQ((std::vector<std::string>{std::to_string(at(2, 9)), std::to_string(at(1, 23))}),
              column("select start_time from eit_Schedule_table order by event_id"));
    ASSERT_EQ(1u, changes().size());
    EXPECT_EQ(uint32_t{EPG_CHANGE_SCHEDULE}, changes()[0].kind);
    // The kept events start on 1 and 2 April, so two dates are reported.
    EXPECT_EQ(2u, changes()[0].info.m_dwDateCount);
}

TEST_F(EpgIngestTest, ANewScheduleEventReplacesTheStoredEventsItOverlaps) {
    const Bytes items = ShortEventDescriptor("deu", "Old", "");
    ASSERT_EQ(0,
              process(section(kSchedule, 1,
                              {event(1, at(2, 10), 3600, items), event(2, at(2, 11), 3600, items),
                               event(3, at(2, 13), 3600, items)})));
    // 10:30 to 11:30 cuts into event 1 (10:00 to 11:00) and event 2 (11:00 to 12:00) but not event
    // 3 at 13:00. The version is still 1: an event id not seen before is taken all the same.
    ASSERT_EQ(0, process(section(kSchedule, 1, {event(9, at(2, 10, 30), 3600, items)})));
    EXPECT_EQ((std::vector<std::string>{"3", "9"}),
              column("select event_id from eit_Schedule_table order by event_id"));
    EXPECT_EQ((std::vector<std::string>{"3", "9"}),
              column("select event_id from eit_Schedule_short_event_table order by event_id"));
}

TEST_F(EpgIngestTest, ShortEventsKeepTenLanguagesAndTextsEndingAtTheDescriptorEnd) {
    // Twelve descriptors, but DEU and deu count as one language, which leaves eleven. The tenth is
    // swe, so fin finds no room.
    Bytes descriptors;
    for (const char *language :
         {"DEU", "deu", "eng", "fra", "ita", "spa", "ces", "pol", "nld", "dan", "swe", "fin"}) {
        const Bytes one = ShortEventDescriptor(language, std::string("N-") + language, "Exact");
        descriptors.insert(descriptors.end(), one.begin(), one.end());
    }
    ASSERT_EQ(0, process(section(kSchedule, 1, {event(1, at(2, 10), 600, descriptors)})));
    const auto languages = column("select ISO_639_language_code from "
                                  "eit_Schedule_short_event_table order by rowid");
    EXPECT_EQ(10u, languages.size());
    EXPECT_EQ("deu", languages.front());
    EXPECT_EQ("swe", languages.back());
    const auto german = db_.rows("select event_name, short_event_text_description from "
                                 "eit_Schedule_short_event_table where ISO_639_language_code = "
                                 "'deu'");
    ASSERT_EQ(1u, german.size());
    // The first descriptor of a language wins: the name is the one sent with DEU, while the stored
    // code is in lower case.
    EXPECT_EQ("N-DEU", german[0].at(0).value_or(""));
    EXPECT_EQ("Exact", german[0].at(1).value_or(""));
}

TEST_F(EpgIngestTest, ExtendedTextsOfOneLanguageAreJoinedUpTo1023Characters) {
    Bytes joined = ExtendedEventDescriptor(0, 1, "deu", "First ");
    const Bytes second = ExtendedEventDescriptor(1, 1, "deu", "second");
    joined.insert(joined.end(), second.begin(), second.end());
    Bytes longText;
    // Five parts of 240 characters make 1200. The first four fill 960, so the cut at 1023 falls 63
    // characters into the part of e's. A part cannot be much longer, as a descriptor's length is a
    // single byte.
    for (uint8_t number = 0; number < 5; ++number) {
        const Bytes part =
            ExtendedEventDescriptor(number, 4, "eng", std::string(240, 'a' + number));
        longText.insert(longText.end(), part.begin(), part.end());
    }
    ASSERT_EQ(0, process(section(
                     kSchedule, 1,
                     {event(1, at(2, 10), 600, joined), event(2, at(2, 11), 600, longText)})));
    EXPECT_EQ((std::vector<std::string>{"First second"}),
              column("select extended_event_text_char from eit_Schedule_extented_event_table "
                     "where event_id = '1'"));
    const auto cut = column("select extended_event_text_char from "
                            "eit_Schedule_extented_event_table where event_id = '2'");
    ASSERT_EQ(1u, cut.size());
    EXPECT_EQ(1023u, cut[0].size());
    EXPECT_EQ('e', cut[0].back());
}

TEST_F(EpgIngestTest, AChangeReportsTheFirst64Dates) {
    std::vector<EitEvent> events;
    // One event a day for 70 days. All are stored, which shows that present/following is not held
    // to the schedule's window and that the limit of 64 applies to the report alone.
    for (uint16_t day = 0; day < 70; ++day) {
        events.push_back(event(day + 1, at(2, 8) + day * 86400, 600));
    }
    ASSERT_EQ(0, process(section(kPresentFollowing, 1, events)));
    EXPECT_EQ(70, rows("eit_pf_table"));
    ASSERT_EQ(1u, changes().size());
    const EPG_EventChangeInfo_t info = changes()[0].info;
    ASSERT_EQ(64u, info.m_dwDateCount);
    EXPECT_EQ(6, info.m_astDates[63].m_bMonth); // 2022-04-02 + 63 days
    EXPECT_EQ(4, info.m_astDates[63].m_bDay);
}

TEST_F(EpgIngestTest, DamagedSectionsAndDescriptorsStopTheWalkNotTheGuide) {
    Bytes damaged =
        section(kSchedule, 1,
                {event(1, at(2, 10), 600, ShortEventDescriptor("deu", "Kept", "")),
                 event(2, at(2, 11), 600, ExtendedEventDescriptor(0, 0, "deu", "x", Bytes(3)))});
    // Counted from the end: 4 bytes of CRC, 12 of the extended descriptor and 2 of the loop
    // length. Setting the low four bits of the first length byte turns 12 into 0xF0C, or 3852.
    // Event 2 is still stored, but without its items.
    damaged[damaged.size() - 4 - 14] |= 0x0F; // the last loop reaches past the region
    EXPECT_EQ(0, process(damaged));
    EXPECT_EQ((std::vector<std::string>{"1", "2"}),
              column("select event_id from eit_Schedule_table order by event_id"));
    EXPECT_EQ(1, rows("eit_Schedule_short_event_table"));
    EXPECT_EQ(0, rows("eit_Schedule_extented_event_table"));

    Bytes itemsPastBody = ExtendedEventDescriptor(0, 0, "deu", "x");
    // Tag, length, the number byte and three language bytes come before it. 240 bytes of items
    // cannot fit into a body of 7.
    itemsPastBody[6] = 0xF0; // length_of_items
    EXPECT_EQ(0, process(section(kSchedule, 1, {event(3, at(2, 12), 600, itemsPastBody)})));
    EXPECT_EQ(0, rows("eit_Schedule_extented_event_table"));

    // With no events a section is 14 bytes of header and 4 of CRC, so its length field is 15,
    // which leaves no room for an event and is refused.
    const Bytes valid = section(kSchedule, 1, {});
    Bytes wrongTable = valid;
    wrongTable[0] = 0x42;
    Bytes tooShortLength = valid;
    tooShortLength[2] = 15;
    EXPECT_EQ(-1, process(wrongTable));
    EXPECT_EQ(-1, process(tooShortLength));
    // One byte short of the smallest section: passed over with 0, whereas a wrong table id, a
    // length of 15 or a null pointer gives -1.
    EXPECT_EQ(0, process(Bytes(valid.begin(), valid.begin() + 17)));
    EXPECT_EQ(-1, EPG_ProcessEitTable(0, nullptr, 20));
}

TEST_F(EpgIngestTest, AFailedWriteIsMadeGoodWhenTheSectionRepeats) {
    const Bytes schedule = section(
        kSchedule, 1,
        {event(1, at(2, 10), 600, ContentDescriptor({{0x10, 0}})), event(2, at(2, 11), 600)});
    // With the content table out of the way, the write of event 1's content item fails.
    ASSERT_EQ(SQLITE_OK,
              db_.exec("alter table eit_Schedule_content_table rename to hidden_content"));
    ASSERT_EQ(0, process(schedule));
    // Event 2 has no content item and is missing as well: a failed section leaves no event rows at
    // all. The change is reported nevertheless.
    EXPECT_EQ(0, rows("eit_Schedule_table"));
    EXPECT_EQ(1u, changes().size());
    ASSERT_EQ(SQLITE_OK,
              db_.exec("alter table hidden_content rename to eit_Schedule_content_table"));
    // The same bytes with the same version. They are written now only because the failed attempt
    // did not leave the events marked as already known.
    ASSERT_EQ(0, process(schedule));
    EXPECT_EQ(2, rows("eit_Schedule_table"));
    EXPECT_EQ(1, rows("eit_Schedule_content_table"));
}

TEST_F(EpgIngestTest, MidnightPrunesTheScheduleAndTheVersionListOnTheManageTask) {
    // Starts the guide's tasks; the pruning after a date change runs on one of them, hence the
    // wait further down.
    ASSERT_EQ(0, EPG_Init());
    ASSERT_EQ(
        0, process(section(kSchedule, 1, {event(1, at(2, 9), 3600), event(2, at(3, 10), 3600)})));
    // The version list has an entry for each of the two events.
    ASSERT_EQ(2u, epg::versionListSize());
    int dateCallbacks = 0;
    EPG_SetDateChangeNotifyCallback(&dateCallbacks,
                                    [](void *context) { ++*static_cast<int *>(context); });
    EPG_CheckDateChange(); // same day: nothing to prune
    EXPECT_EQ(1, dateCallbacks);
    // 08:00 plus 17 hours. Event 1 ended at 10:00 the day before and goes; event 2 starts at 10:00
    // on the new day and stays.
    clock_->advance(17ull * 3600 * 1000); // 2022-04-03 01:00
    EPG_CheckDateChange();
    EXPECT_EQ(2, dateCallbacks);
    ASSERT_TRUE(WaitUntil("one schedule row left after the date change",
                          [&] { return rows("eit_Schedule_table") == 1; }));
    EXPECT_EQ((std::vector<std::string>{"2"}), column("select event_id from eit_Schedule_table"));
    EXPECT_EQ(1u, epg::versionListSize());
}

// The user interface unregisters before its context goes: a call that is
// under way on a guide task ends first.
TEST_F(EpgIngestTest, UnregisteringWaitsForTheCallInProgress) {
    // The state shared by the three threads, guarded by mutex. The callback sets entered, waits
    // for released, and sets finished as its last step.
    struct Held {
        std::mutex mutex;
        std::condition_variable changed;
        bool entered = false, released = false, finished = false;
    } held;
    // Takes the place of the fixture's callback and stays inside the call until the test lets it
    // go.
    EPG_SetEventChangeNotifyCallback(&held, [](void *context, EPG_EventChangeInfo_t, uint32_t) {
        auto &self = *static_cast<Held *>(context);
        std::unique_lock<std::mutex> lock(self.mutex);
        self.entered = true;
        self.changed.notify_all();
        // The wait gives up the mutex while it sleeps; otherwise the test could neither read
        // entered nor set released.
        self.changed.wait(lock, [&] { return self.released; });
        self.finished = true;
    });
    const auto release = [&] {
        std::lock_guard<std::mutex> lock(held.mutex);
        held.released = true;
        held.changed.notify_all();
    };
    // On a thread of its own, since process does not return while the callback is held.
    std::thread guideTask([] {
        process(section(kPresentFollowing, 1,
                        {event(1, at(2, 8), 3600, ShortEventDescriptor("deu", "A", ""))}));
    });
    // Kept outside the block so that the lock is dropped before release takes the same mutex.
    bool entered = false;
    {
        std::unique_lock<std::mutex> lock(held.mutex);
        entered =
            held.changed.wait_for(lock, std::chrono::seconds(10), [&] { return held.entered; });
    }
    if (!entered) {
        // FAIL returns from the test, and destroying a thread that was not joined would end the
        // program. The callback is let go first so that the join can finish.
        release();
        guideTask.join();
        FAIL() << "the change was not reported";
    }
    // Atomic because the test reads it without the mutex while the other thread may be writing.
    std::atomic<bool> unregistered{false};
    bool finishedBefore = false;
    std::thread userInterface([&] {
        EPG_SetEventChangeNotifyCallback(nullptr, nullptr);
        std::lock_guard<std::mutex> lock(held.mutex);
        // Read only after the unregistering has returned, so a true value means that the callback
        // had ended by then.
        finishedBefore = held.finished;
        unregistered = true;
    });
    // An unregistering that did not wait would have returned by now.
    ASSERT_TRUE(ThreadsSettled("the unregistering"));
    EXPECT_FALSE(unregistered.load());
    // Has to come before the joins: the guide thread sits in the callback and the other one waits
    // for it.
    release();
    guideTask.join();
    userInterface.join();
    EXPECT_TRUE(finishedBefore);
}

TEST_F(EpgIngestTest, SectionsReachTheirTasksAndTheFiltersOpenOnPid0x12) {
    // An earlier test may have left the guide initialised, as its tasks outlive the test. Until
    // EPG_Init, commands and filters are refused with -1.
    EPG_SetInitialised(0);
    const Bytes schedule = section(kSchedule, 1, {event(1, at(2, 10), 600)});
    EXPECT_EQ(-1, EPG_SendCmd(0, 3, schedule.data(), static_cast<uint32_t>(schedule.size())));
    EXPECT_EQ(-1, EPG_StartAllEitTableFilter());
    ASSERT_EQ(0, EPG_Init());
    // Command 5 and a missing section are dropped with 0; only a command 3 that carries data is
    // accepted, with 1.
    EXPECT_EQ(0, EPG_SendCmd(0, 5, schedule.data(), static_cast<uint32_t>(schedule.size())));
    EXPECT_EQ(0, EPG_SendCmd(0, 3, nullptr, 0));
    EXPECT_EQ(1, EPG_SendCmd(0, 3, schedule.data(), static_cast<uint32_t>(schedule.size())));
    // The change is reported after the rows are written.
    ASSERT_TRUE(WaitUntil("the change report of the written schedule",
                          [&] { return changes().size() == 1; }));
    EXPECT_EQ(1, rows("eit_Schedule_table"));

    Demux_Init();
    ASSERT_EQ(0, EPG_StartAllEitTableFilter());
    PSISI_TableInfo table{};
    // Present/following and schedule, each for the actual and for other transport streams.
    for (uint16_t tableId : {0x4E, 0x4F, 0x50, 0x60}) {
        EXPECT_TRUE(psisi::snapshotTable(0x12, tableId, &table)) << tableId;
    }
    // The TOT belongs to the set because the guide ignores sections until it has a time.
    EXPECT_TRUE(psisi::snapshotTable(0x14, 0x73, &table));
}

} // namespace
} // namespace tavello::test
