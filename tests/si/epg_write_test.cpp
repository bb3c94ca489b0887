// Guide writes: a section's events go into the five tables of their kind all
// or nothing, and a failure is reported.
#include "epg_save_table.h"
#include "guide_db_file.h"
#include "guide_fixture.h"
#include "guide_section.h"
#include "stick/db/db_connection.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace {

using tavello::test::GuideDbFile;
using tavello::test::GuideSection;

class EpgWriteTest : public tavello::test::GuideTest {
protected:
    // Three events, each with one short event, two extended events and one
    // content item.
    static void fillSection(GuideSection &section) {
        // Gives events 100, 101 and 102, each starting as the one before ends: 1632700000,
        // 1632701800, 1632703600.
        for (uint16_t i = 0; i < 3; ++i) {
            EPG_EventNode_t &event = section.addEvent(100 + i, 1632700000 + i * 1800u, 1800);
            GuideSection::addShortEvent(event, "cze", "Zprávy " + std::to_string(i), "popis");
            GuideSection::addExtendedEvent(event, "cze", "first text");
            GuideSection::addExtendedEvent(event, "eng", "second text");
            GuideSection::addContent(event, 0x43, 0x25);
        }
    }

    // Counts in the order event, short, extended, content, component. A filled section gives {3,
    // 3, 6, 3, 0}: two extended texts per event and no components.
    static std::vector<int> scheduleCounts(GuideDbFile &file) {
        return {file.count("eit_Schedule_table"), file.count("eit_Schedule_short_event_table"),
                file.count("eit_Schedule_extented_event_table"),
                file.count("eit_Schedule_content_table"),
                file.count("eit_Schedule_component_table")};
    }
};

TEST_F(EpgWriteTest, SectionWritesEveryRowOfItsEvents) {
    GuideSection section(783);
    fillSection(section);
    // The size passed is that of the header alone; the events are reached through its chain.
    ASSERT_EQ(
        EPG_SaveTableToDB(EPG_SAVE_SCHEDULE_EVENTS, section.header(), sizeof(EPG_EitHeader_t)), 0);
    GuideDbFile file;
    EXPECT_EQ(scheduleCounts(file), (std::vector<int>{3, 3, 6, 3, 0}));
    EXPECT_EQ(file.count("eit_pf_table"), 0);
    EXPECT_EQ(file.count("eit_Schedule_table", "column_number = '0'"), 3);
    // The section sets no item texts, and such fields are stored as a single space, not as an
    // empty string.
    EXPECT_EQ(file.count("eit_Schedule_extented_event_table",
                         "column_number = '0' AND item_description_char = ' ' AND item_char = ' '"),
              6);
    const auto event = file.rows("SELECT * FROM eit_Schedule_table WHERE event_id = '101'");
    ASSERT_EQ(event.size(), 1u);
    // Transport stream and network come before the service. Then follow version 3, event 101, its
    // start 1632700000 + 1800, the duration and running status 1.
    const std::vector<std::optional<std::string>> expectedEvent{
        "0", "8465", "8395", "783", "3", "101", "1632701800", "1800", "1", "0"};
    EXPECT_EQ(event[0], expectedEvent);
    const auto content = file.rows("SELECT * FROM eit_Schedule_content_table LIMIT 1");
    // Each content byte is split into two columns: 0x43 becomes 4 and 3, 0x25 becomes 2 and 5.
    const std::vector<std::optional<std::string>> expectedContent{
        "0", "8465", "8395", "783", "100", "1632700000", "1800", "4", "3", "2", "5"};
    EXPECT_EQ(content.at(0), expectedContent);
}

// The second event's content row is refused: none of the section's rows stay,
// so the whole section is written again when it repeats.
TEST_F(EpgWriteTest, FailedInsertLeavesNoRowOfTheSection) {
    GuideDbFile file;
    // ABORT undoes just the refused insert and leaves the transaction open, so rows written before
    // it disappear only if the writer rolls the section back.
    ASSERT_EQ(file.exec("CREATE TRIGGER refuse_second BEFORE INSERT ON eit_Schedule_content_table "
                        "WHEN NEW.event_id = '101' BEGIN SELECT RAISE(ABORT, 'refused'); END;"),
              SQLITE_OK);
    GuideSection section(783);
    fillSection(section);
    // Run twice, through both entry points: the second call also shows that the first failure left
    // no transaction in its way.
    EXPECT_EQ(EPG_SaveEitScheduleEvents(section.header()), -1);
    EXPECT_EQ(
        EPG_SaveTableToDB(EPG_SAVE_SCHEDULE_EVENTS, section.header(), sizeof(EPG_EitHeader_t)), -1);
    EXPECT_EQ(scheduleCounts(file), (std::vector<int>{0, 0, 0, 0, 0}));

    ASSERT_EQ(file.exec("DROP TRIGGER refuse_second"), SQLITE_OK);
    // The same section now goes in whole, with counts that show neither leftovers nor duplicates.
    EXPECT_EQ(EPG_SaveEitScheduleEvents(section.header()), 0);
    EXPECT_EQ(scheduleCounts(file), (std::vector<int>{3, 3, 6, 3, 0}));
}

TEST_F(EpgWriteTest, MissingTableFailsAtOnce) {
    GuideDbFile file;
    // None of the events has a component, yet the missing table must still fail the save and leave
    // no event row behind.
    ASSERT_EQ(file.exec("DROP TABLE eit_pf_component_table"), SQLITE_OK);
    GuideSection section(783);
    fillSection(section);
    EXPECT_EQ(EPG_SaveEitPfEvents(section.header()), -1);
    EXPECT_EQ(file.count("eit_pf_table"), 0);
}

TEST_F(EpgWriteTest, WriteWaitsForAnotherWriter) {
    GuideDbFile holder;
    // IMMEDIATE takes the write lock at once, where a plain BEGIN would wait for the first
    // statement that needs it.
    ASSERT_EQ(holder.exec("BEGIN IMMEDIATE"), SQLITE_OK);
    std::thread release([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        holder.exec("COMMIT");
    });
    GuideSection section(783);
    fillSection(section);
    // Succeeds only if the writer keeps waiting for the lock for the 50 ms or so that the other
    // connection holds it.
    EXPECT_EQ(EPG_SaveEitPfEvents(section.header()), 0);
    // The thread uses holder by reference, so it has to finish before holder is used again or
    // destroyed.
    release.join();
    EXPECT_EQ(holder.count("eit_pf_short_event_table"), 3);
}

TEST_F(EpgWriteTest, RefusesWhatIsNoSection) {
    // A header whose event chain is still null is refused like a null header.
    GuideSection empty(783);
    EXPECT_EQ(EPG_SaveEitScheduleEvents(empty.header()), -1);
    EXPECT_EQ(EPG_SaveEitPfEvents(nullptr), -1);
    GuideSection section(783);
    fillSection(section);
    // 20 is not the size of the header, so the call is refused although the section itself is
    // good. The next call fails for its unknown table kind.
    EXPECT_EQ(EPG_SaveTableToDB(EPG_SAVE_PF_EVENTS, section.header(), 20), -1);
    EXPECT_EQ(EPG_SaveTableToDB(5, section.header(), sizeof(EPG_EitHeader_t)), -1);
    // The row keeps the last four fields; 0x40 and 1 are not stored.
    const EPG_NitHeader_t nit{0x40, 1, 4, 12345, 8395, 8465};
    EXPECT_EQ(EPG_SaveTableToDB(EPG_SAVE_NIT, &nit, sizeof nit), 0);
    GuideDbFile file;
    const std::vector<std::optional<std::string>> expected{"0", "4", "12345", "8395", "8465"};
    EXPECT_EQ(file.rows("SELECT * FROM nit_main_table").at(0), expected);
}

} // namespace
