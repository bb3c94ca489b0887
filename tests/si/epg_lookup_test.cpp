// Look-ups before a write, the deletion of replaced events, the daily prune
// and the reset.
#include "epg_event_delete.h"
#include "epg_event_lookup.h"
#include "epg_save_table.h"
#include "epg_tables.h"
#include "guide_db_file.h"
#include "guide_fixture.h"
#include "guide_section.h"
#include "si/epg_time.h"
#include "stick/db/db_create.h"
#include "stick/db/db_datadir.h"
#include "stick/db/db_schema.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <utility>
#include <vector>

namespace {

using tavello::epg::kPresentFollowing;
using tavello::epg::kSchedule;
using tavello::test::GuideDbFile;
using tavello::test::GuideSection;

const EPG_ServiceId_t kService{783, 8465, 8395};

class EpgLookupTest : public tavello::test::GuideTest {
protected:
    // Writes one schedule section of the service with (start, duration)
    // events, each with a short event.
    static void writeEvents(const std::vector<std::pair<int64_t, uint32_t>> &events,
                            uint16_t serviceId = kService.m_wServiceId) {
        GuideSection section(serviceId);
        uint16_t eventId = 1;
        for (const auto &[start, duration] : events) {
            EPG_EventNode_t &event =
                section.addEvent(eventId++, static_cast<uint32_t>(start), duration);
            GuideSection::addShortEvent(event, "deu", "Sendung", "");
        }
        ASSERT_EQ(EPG_SaveEitScheduleEvents(section.header()), 0);
    }

    static std::vector<int64_t> storedStarts(GuideDbFile &file, const char *table) {
        std::vector<int64_t> starts;
        for (const auto &row : file.rows(std::string("SELECT start_time FROM ") + table +
                                         " ORDER BY CAST(start_time AS INTEGER)")) {
            starts.push_back(std::stoll(row.at(0).value()));
        }
        return starts;
    }

    static std::vector<int64_t> listedStarts(const EPG_EventRefList_t &list) {
        std::vector<int64_t> starts;
        for (const EPG_EventRef_t *ref = list.m_pstHead; ref != nullptr; ref = ref->m_pstNext) {
            starts.push_back(ref->m_dwStartTime);
        }
        return starts;
    }
};

TEST_F(EpgLookupTest, StoredVersionOfAnEvent) {
    writeEvents({{1632700000, 1800}});
    uint8_t version = 0xFF;
    EXPECT_EQ(EPG_GetStoredEventVersion(kSchedule, &kService, 1632700000, &version), 0);
    EXPECT_EQ(version, 3);
    EXPECT_EQ(EPG_GetStoredEventVersion(kSchedule, &kService, 1632701800, &version), -2);
    const EPG_ServiceId_t other{784, 8465, 8395};
    EXPECT_EQ(EPG_GetStoredEventVersion(kSchedule, &other, 1632700000, &version), -3);
    EXPECT_EQ(EPG_GetStoredEventVersion(kPresentFollowing, &kService, 1632700000, &version), -3);
    EXPECT_EQ(EPG_GetStoredEventVersion(3, &kService, 1632700000, &version), -1);

    static const char unreachable[] = "/nonexistent-folder/";
    DB_SetDataDirectory(unreachable);
    EXPECT_EQ(EPG_GetStoredEventVersion(kSchedule, &kService, 1632700000, &version), -1);
}

// The file removed and made afresh while the guide runs (the data folder
// cleared beside the player): the look-ups, whose connections stay open
// between calls, read the new file, and closing the connection to the old
// one leaves the new file's log, still in use, where it is.
TEST_F(EpgLookupTest, LookupsFollowAFileReplacedUnderneath) {
    writeEvents({{1632700000, 1800}});
    uint8_t version = 0;
    ASSERT_EQ(EPG_GetStoredEventVersion(kSchedule, &kService, 1632700000, &version), 0);
    for (const char *suffix : {"", "-wal", "-shm"}) {
        std::filesystem::remove(tavello::test::GuideDbPath() + suffix);
    }
    ASSERT_EQ(DB_CreateAllTables(), 0);
    GuideDbFile writer;
    ASSERT_EQ(writer.exec("create table marker(x); insert into marker values (1);"), SQLITE_OK);

    EXPECT_EQ(EPG_GetStoredEventVersion(kSchedule, &kService, 1632700000, &version), -3);
    writeEvents({{1632700000, 1800}});
    GuideDbFile reader;
    EXPECT_EQ(reader.count("marker"), 1);
    EXPECT_EQ(reader.count(DB_TABLE_SCH_EVENT), 1);
}

// The look-ups' connections stay open between calls, but not past the
// program's end: the log is written back into the file and removed then,
// as when every connection closes, so the file alone holds the guide. The
// program is a child on a database folder of its own, since the test's
// data folder goes when a test program ends.
TEST_F(EpgLookupTest, TheLogIsWrittenBackWhenTheProgramEnds) {
    namespace fs = std::filesystem;
    static std::string folder; // the database folder text is kept by reference
    folder = (fs::temp_directory_path() / "tavello-ended-XXXXXX").string();
    ASSERT_NE(mkdtemp(folder.data()), nullptr);
    folder += "/";
    EXPECT_EXIT(
        {
            DB_SetDataDirectory(folder.c_str());
            DB_CreateAllTables();
            writeEvents({{1632700000, 1800}});
            uint8_t version = 0;
            std::exit(
                EPG_GetStoredEventVersion(kSchedule, &kService, 1632700000, &version) == 0 ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
    const std::string file = folder + "TavelloTVTS.db";
    EXPECT_FALSE(fs::exists(file + "-wal"));
    sqlite3 *db = nullptr;
    ASSERT_EQ(sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
    sqlite3_stmt *count = nullptr;
    ASSERT_EQ(
        sqlite3_prepare_v2(db, "select count(*) from " DB_TABLE_SCH_EVENT, -1, &count, nullptr),
        SQLITE_OK);
    ASSERT_EQ(sqlite3_step(count), SQLITE_ROW);
    EXPECT_EQ(sqlite3_column_int(count, 0), 1);
    sqlite3_finalize(count);
    sqlite3_close_v2(db);
    fs::remove_all(folder);
}

TEST_F(EpgLookupTest, OverlappingAndOutdatedEventsAreListedForDeletion) {
    setLocalTime(2021, 9, 28, 12, 0, 0);
    const int64_t midnight = EPG_DateToSeconds(2021, 9, 28, 0, 0, 0);
    writeEvents({{midnight - 7200, 3600},  // ended before the window
                 {midnight + 3600, 3600},  // 01:00-02:00, overlapped at its end
                 {midnight + 7200, 3600},  // 02:00-03:00, overlapped at its start
                 {midnight + 10800, 3600}, // 03:00-04:00, untouched
                 {midnight + 8 * 86400, 60}});
    EPG_EventRefList_t deletions{};
    EXPECT_EQ(EPG_FindOverlappingEvents(&kService, static_cast<uint32_t>(midnight + 5400), 3600,
                                        kSchedule, &deletions, 1),
              -2);
    EXPECT_EQ(listedStarts(deletions),
              (std::vector<int64_t>{midnight - 7200, midnight + 3600, midnight + 7200,
                                    midnight + 8 * 86400}));
    EXPECT_EQ(deletions.m_pstHead->m_wServiceId, 783);

    ASSERT_EQ(EPG_DeleteEvents(&deletions, kSchedule), 0);
    EPG_EventRefListFree(&deletions);
    GuideDbFile file;
    EXPECT_EQ(storedStarts(file, DB_TABLE_SCH_EVENT), std::vector<int64_t>{midnight + 10800});
    EXPECT_EQ(storedStarts(file, DB_TABLE_SCH_SHORT_EVENT), std::vector<int64_t>{midnight + 10800});

    EXPECT_EQ(EPG_FindOverlappingEvents(&kService, static_cast<uint32_t>(midnight + 5400), 3600,
                                        kSchedule, &deletions, 1),
              -1);
    EXPECT_EQ(EPG_FindOverlappingEvents(&kService, 0, 1, kPresentFollowing, &deletions, 1), -1);
    EXPECT_EQ(EPG_DeleteEvents(&deletions, kSchedule), -1);
}

// The look-up compares start times as numbers: stored texts of different
// lengths ("999", "1005") and a stored event that began long before the new
// one are found as well; with the window flag clear, events outside the
// window stay.
TEST_F(EpgLookupTest, OverlapsAreFoundByTheNumericStartTime) {
    setLocalTime(2021, 9, 28, 12, 0, 0);
    writeEvents({{990, 20},       // 990-1010, the new start inside it
                 {999, 1},        // ends before the new event
                 {1005, 100},     // starts inside the new event
                 {1100, 5},       // after it
                 {200, 100000}}); // began long before, still running
    EPG_EventRefList_t deletions{};
    EXPECT_EQ(EPG_FindOverlappingEvents(&kService, 1000, 50, kSchedule, &deletions, 0), -2);
    EXPECT_EQ(listedStarts(deletions), (std::vector<int64_t>{200, 990, 1005}));
    EPG_EventRefListFree(&deletions);
}

// A file made before the indexes gets them when the tables are created at
// the next start, and the guide's look-ups use them.
TEST_F(EpgLookupTest, AFileWithoutIndexesGetsThemAtTheNextStart) {
    GuideDbFile file;
    for (const auto &row : file.rows("SELECT name FROM sqlite_master WHERE type = 'index'")) {
        ASSERT_EQ(file.exec("DROP INDEX " + row.at(0).value()), SQLITE_OK);
    }
    ASSERT_EQ(file.count("sqlite_master", "type = 'index'"), 0);
    ASSERT_EQ(DB_CreateAllTables(), 0);
    EXPECT_EQ(file.count("sqlite_master", "type = 'index'"), 6);
    const auto plan =
        file.rows("EXPLAIN QUERY PLAN SELECT version_number FROM eit_Schedule_table WHERE "
                  "original_network_id = '1' AND tansport_stream_id = '2' AND service_id = '3' AND "
                  "start_time = '4'");
    ASSERT_FALSE(plan.empty());
    EXPECT_NE(plan.at(0).back().value().find("USING INDEX"), std::string::npos);
}

TEST_F(EpgLookupTest, DeletesTouchOnlyTheListedEventsOfTheirKind) {
    writeEvents({{1632700000, 1800}, {1632701800, 1800}});
    writeEvents({{1632700000, 1800}}, 784);
    EPG_EventRefList_t deletions{};
    ASSERT_EQ(EPG_EventRefListAppend(&deletions, &kService, 1632700000, 1800), 0);
    EXPECT_EQ(EPG_DeleteEvents(&deletions, kPresentFollowing), 0);
    GuideDbFile file;
    EXPECT_EQ(file.count(DB_TABLE_SCH_EVENT), 3);
    EXPECT_EQ(EPG_DeleteEvents(&deletions, kSchedule), 0);
    EXPECT_EQ(file.count(DB_TABLE_SCH_EVENT), 2);
    EXPECT_EQ(file.count(DB_TABLE_SCH_SHORT_EVENT, "service_id = '784'"), 1);
    EXPECT_EQ(EPG_DeleteEvents(&deletions, 3), -1);
    EPG_EventRefListFree(&deletions);
}

struct PruneCase {
    const char *name;
    int64_t startFromMidnight;
    uint32_t duration;
    bool kept;
};

// Just after midnight: the window runs from today 00:00 for seven days.
TEST_F(EpgLookupTest, PruneKeepsTheGuideWindow) {
    const PruneCase cases[] = {
        {"ended 23:59 yesterday", -3600, 3540, false},
        {"runs across midnight", -1800, 3600, true},
        {"starts today", 600, 1800, true},
        {"starts at the window end", 7 * 86400, 60, true},
        {"starts after the window end", 7 * 86400 + 60, 60, false},
    };
    for (const int year : {2021, 2040}) {
        SCOPED_TRACE(year);
        setLocalTime(static_cast<uint16_t>(year), 6, 1, 0, 0, 30);
        const int64_t midnight = EPG_DateToSeconds(year, 6, 1, 0, 0, 0);
        std::vector<std::pair<int64_t, uint32_t>> events;
        std::vector<int64_t> kept;
        for (const PruneCase &c : cases) {
            events.emplace_back(midnight + c.startFromMidnight, c.duration);
            if (c.kept) {
                kept.push_back(midnight + c.startFromMidnight);
            }
        }
        writeEvents(events);
        ASSERT_EQ(EPG_PruneScheduleTables(), 0);
        GuideDbFile file;
        EXPECT_EQ(storedStarts(file, DB_TABLE_SCH_EVENT), kept);
        EXPECT_EQ(storedStarts(file, DB_TABLE_SCH_SHORT_EVENT), kept);
        ASSERT_EQ(file.exec("DELETE FROM eit_Schedule_table; DELETE FROM "
                            "eit_Schedule_short_event_table"),
                  SQLITE_OK);
    }
}

TEST_F(EpgLookupTest, EventsAfter2038KeepTheirUnsignedTime) {
    setLocalTime(2040, 6, 1, 12, 0, 0);
    const int64_t start = EPG_DateToSeconds(2040, 6, 1, 20, 15, 0);
    writeEvents({{start, 5400}});
    GuideDbFile file;
    EXPECT_EQ(file.rows("SELECT start_time FROM eit_Schedule_table").at(0).at(0), "2222194500");
    uint8_t version = 0;
    EXPECT_EQ(
        EPG_GetStoredEventVersion(kSchedule, &kService, static_cast<uint32_t>(start), &version), 0);
    EPG_EventRefList_t loaded{};
    ASSERT_EQ(EPG_LoadServiceEvents(&kService, &loaded), 0);
    EXPECT_EQ(listedStarts(loaded), std::vector<int64_t>{start});
    EPG_EventRefListFree(&loaded);
}

TEST_F(EpgLookupTest, ClearEmptiesEveryTableButTheGenres) {
    writeEvents({{1632700000, 1800}});
    GuideDbFile file;
    ASSERT_EQ(file.exec("INSERT INTO eit_pf_table(column_number) VALUES ('0');"
                        "INSERT INTO sdt_main_table(column_number) VALUES ('0');"
                        "INSERT INTO nit_main_table(column_number) VALUES ('0');"),
              SQLITE_OK);
    EXPECT_EQ(EPG_ClearAllTables(), 0);
    for (const char *table : {DB_TABLE_NIT, DB_TABLE_SDT, DB_TABLE_PF_EVENT, DB_TABLE_SCH_EVENT,
                              DB_TABLE_SCH_SHORT_EVENT}) {
        EXPECT_EQ(file.count(table), 0) << table;
    }
    EXPECT_EQ(file.count(DB_TABLE_GENRE), 85);
}

} // namespace
