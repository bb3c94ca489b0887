// Guide queries: result trees of each kind, conditions with any text, and
// failures that stay failures.
#include "epg_save_table.h"
#include "epg_service_row.h"
#include "epg_tasks.h"
#include "guide_db_file.h"
#include "guide_fixture.h"
#include "guide_section.h"
#include "si/epg_query.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using tavello::test::GuideDbFile;
using tavello::test::GuideSection;

// Saves one known set of guide data per test through the ordinary save calls, queries it back and
// checks both the return code and the tree of blocks, rows and items in the output. A mask picks
// what kind of item the rows carry, and field and value pairs narrow down which rows come back. In
// these tests a query that finds no rows gives -2, a refused one -1, and a database failure keeps
// SQLite's own code. A filled output is read first and then handed to the matching free call
// before its next use.
constexpr uint32_t kStart = 1632700000;

class EpgQueryTest : public tavello::test::GuideTest {
protected:
    // Saves two back-to-back events of service 783: 100 at 1632700000 for 1800 seconds and 101 at
    // 1632701800 for 3600. The row counts expected below follow from this: two events, but three
    // short events, since event 100 has one in Czech and one in English. A failed save is fatal
    // here, so the test body is then not run.
    void SetUp() override {
        GuideTest::SetUp();
        GuideSection section(783);
        EPG_EventNode_t &first = section.addEvent(100, kStart, 1800);
        GuideSection::addShortEvent(first, "ces", "Zprávy", "O'Brien v Praze");
        GuideSection::addShortEvent(first, "eng", "News", "O'Brien in Prague");
        GuideSection::addExtendedEvent(first, "ces", "Dlouhý text");
        GuideSection::addContent(first, 0x43, 0x25);
        EPG_EventNode_t &second = section.addEvent(101, kStart + 1800, 3600);
        GuideSection::addShortEvent(second, "ces", "Quiz ' OR '1'='1", "");
        // Non-zero values, so that reading 4 and 1 back shows they were really stored and not just
        // left at zero.
        second.m_bRunningStatus = 4;
        second.m_bFreeCaMode = 1;
        ASSERT_EQ(EPG_SaveEitScheduleEvents(section.header()), 0);
    }

    // Takes the pairs by value because the condition only points at them; they live until the call
    // returns. The zero length in the tests' pairs does not mean an empty condition: the text is
    // still compared.
    int queryEvents(uint32_t mask, std::vector<DB_FieldPair> pairs, EPG_OutputEvent *output,
                    uint32_t matchMode = 0, uint32_t table = EPG_TABLE_SCHEDULE) {
        EPG_QueryCondition condition{EPG_CONDITION_PAIRS, 0, static_cast<uint32_t>(pairs.size()),
                                     pairs.data()};
        const EPG_EventQuery query{table, mask, matchMode, &condition};
        return EPG_QueryEvents(&query, output);
    }

    // Looks only at the first block and checks nothing, so the query must have succeeded and the
    // index must be below that block's row count.
    static const EPG_SingleEvent_t &row(const EPG_OutputEvent &output, uint32_t index) {
        return static_cast<const EPG_SingleEvent_t *>(output.m_pstBlocks[0].m_pRows)[index];
    }

    // The item is untyped, so the caller must name the type that fits the mask, such as
    // EPG_ShortEvent_t for 0x04. The reference points into the output and must not be used after
    // EPG_FreeOutputEvent.
    template <typename Item> static const Item &item(const EPG_OutputEvent &output, uint32_t i) {
        return *static_cast<const Item *>(row(output, i).m_pItem);
    }
};

// The start time repeats kStart as text; change both together or these conditions match nothing.
const DB_FieldPair kFirstEvent[] = {{"service_id", "783", 0}, {"start_time", "1632700000", 0}};

TEST_F(EpgQueryTest, EventRowsOfEachKind) {
    EPG_OutputEvent output{};
    // 0x06 sets both 0x02 and 0x04, yet a single block of kind 1 comes back, with two event rows
    // and not the three short events. The kind matches the bit's position: 0x02 is bit 1, and 0x80
    // further down is bit 7.
    ASSERT_EQ(queryEvents(0x06, {{"service_id", "783", 0}}, &output), 0);
    ASSERT_EQ(output.m_dwBlockCount, 1u);
    ASSERT_EQ(output.m_pstBlocks[0].m_dwRowCount, 2u);
    EXPECT_EQ(row(output, 1).m_dwItemKind, 1u);
    EXPECT_EQ(row(output, 1).m_wEventId, 101);
    EXPECT_EQ(row(output, 1).m_qwStartTime, kStart + 1800u);
    EXPECT_EQ(row(output, 1).m_dwDuration, 3600u);
    EXPECT_EQ(row(output, 1).m_wTsId, 8465);
    EXPECT_EQ(item<EPG_EventStatus_t>(output, 1).m_bRunningStatus, 4);
    EXPECT_EQ(item<EPG_EventStatus_t>(output, 1).m_bFreeCaMode, 1);
    EXPECT_EQ(EPG_FreeOutputEvent(&output), 0);
    EXPECT_EQ(output.m_pstBlocks, nullptr);

    // One event gives two rows here, one per language, with English second as it was added.
    ASSERT_EQ(queryEvents(0x04, {std::begin(kFirstEvent), std::end(kFirstEvent)}, &output), 0);
    ASSERT_EQ(output.m_pstBlocks[0].m_dwRowCount, 2u);
    const auto &english = item<EPG_ShortEvent_t>(output, 1);
    EXPECT_EQ(std::string(english.m_acLanguage, 3), "eng");
    EXPECT_EQ(std::string(english.m_acEventName, english.m_bEventNameLen), "News");
    EXPECT_EQ(std::string(english.m_acDescription), "O'Brien in Prague");
    EPG_FreeOutputEvent(&output);

    ASSERT_EQ(queryEvents(0x08, {std::begin(kFirstEvent), std::end(kFirstEvent)}, &output), 0);
    EXPECT_EQ(std::string(item<EPG_ExtendedEvent_t>(output, 0).m_acText), "Dlouhý text");
    EPG_FreeOutputEvent(&output);

    ASSERT_EQ(queryEvents(0x10, {std::begin(kFirstEvent), std::end(kFirstEvent)}, &output), 0);
    EXPECT_EQ(item<EPG_Content_t>(output, 0).m_bContentNibbles, 0x43);
    EXPECT_EQ(item<EPG_Content_t>(output, 0).m_bUserNibbles, 0x25);
    EPG_FreeOutputEvent(&output);

    // The content byte 0x43 is split for this look-up: level 1 is 4 and level 2 is 3. The genre
    // rows are not saved by SetUp but are already in the database.
    ASSERT_EQ(queryEvents(0x80,
                          {{"content_nibble_level_1", "4", 0},
                           {"content_nibble_level_2", "3", 0},
                           {"ISO_639_language_code", "eng", 0}},
                          &output),
              0);
    ASSERT_EQ(output.m_pstBlocks[0].m_dwRowCount, 1u);
    const auto &genre = item<EPG_Genre_t>(output, 0);
    EXPECT_EQ(std::string(genre.m_acDescription, genre.m_wDescriptionLen), "football/soccer");
    EXPECT_EQ(genre.m_bContentNibbles, 0x43);
    EXPECT_EQ(row(output, 0).m_dwItemKind, 7u);
    EPG_FreeOutputEvent(&output);
}

TEST_F(EpgQueryTest, ConditionsMatchTheirTextOnly) {
    EPG_OutputEvent output{};
    // The quotes are part of the stored name of event 101. Taken as SQL, the text would widen the
    // condition; taken as a value, it finds just that one row, by a part of its name.
    ASSERT_EQ(queryEvents(0x04, {{"event_name", "' OR '1'='1", 0}}, &output, EPG_MATCH_LIKE), 0);
    ASSERT_EQ(output.m_pstBlocks[0].m_dwRowCount, 1u);
    EXPECT_EQ(row(output, 0).m_wEventId, 101);
    EPG_FreeOutputEvent(&output);

    ASSERT_EQ(queryEvents(0x04, {{"short_event_text_description", "O'Brien", 0}}, &output,
                          EPG_MATCH_LIKE),
              0);
    EXPECT_EQ(output.m_pstBlocks[0].m_dwRowCount, 2u);
    EPG_FreeOutputEvent(&output);

    ASSERT_EQ(queryEvents(0x04, {{"event_name", "", 0}}, &output, EPG_MATCH_LIKE), 0);
    EXPECT_EQ(output.m_pstBlocks[0].m_dwRowCount, 3u);
    EPG_FreeOutputEvent(&output);

    EXPECT_EQ(queryEvents(0x04, {{"event_name", "O'Brien", 0}}, &output), -2);
    EXPECT_EQ(output.m_dwBlockCount, 0u);
    EXPECT_EQ(EPG_FreeOutputEvent(&output), 0);
}

// For these masks the return code is the whole answer. With no match, 0x01 gives -1 whereas 0x20
// gives -2, so callers can't treat the two alike.
TEST_F(EpgQueryTest, TestBitsAnswerWithoutRows) {
    EPG_OutputEvent output{};
    EXPECT_EQ(queryEvents(0x01, {{"service_id", "783", 0}}, &output, 0, 7), 0);
    EXPECT_EQ(output.m_pstBlocks, nullptr);
    EXPECT_EQ(queryEvents(0x01, {{"service_id", "999", 0}}, &output), -1);
    EXPECT_EQ(queryEvents(0x20, {{"service_id", "999", 0}}, &output), -2);
    EXPECT_EQ(queryEvents(0x20, {{"service_id", "783", 0}}, &output, 0, 1), -2);
    EXPECT_EQ(queryEvents(0x100, {{"service_id", "783", 0}}, &output), 0);
    EXPECT_EQ(output.m_dwBlockCount, 0u);
}

TEST_F(EpgQueryTest, RefusedAndFailedQueries) {
    EPG_OutputEvent output{};
    EPG_QueryCondition unsupported{EPG_CONDITION_UNSUPPORTED, 0, 0, nullptr};
    EPG_EventQuery query{EPG_TABLE_SCHEDULE, 0x02, 0, &unsupported};
    EXPECT_EQ(EPG_QueryEvents(&query, &output), -1);
    EPG_QueryCondition unknown{3, 0, 0, nullptr};
    query.m_pstCondition = &unknown;
    // A made-up count that shows the output is left untouched: an unknown condition kind returns 0
    // without filling anything, so 0 alone does not prove there are rows.
    output.m_dwBlockCount = 77;
    EXPECT_EQ(EPG_QueryEvents(&query, &output), 0);
    EXPECT_EQ(output.m_dwBlockCount, 77u);
    // Cleared because the count of 77 has no blocks behind it.
    output = EPG_OutputEvent{};
    EXPECT_EQ(queryEvents(0x02, {{"no_such_column", "1", 0}}, &output), -1);

    GuideDbFile file;
    ASSERT_EQ(file.exec("DROP TABLE eit_Schedule_table"), SQLITE_OK);
    // SQLITE_ERROR is 1, so a positive code tells a database failure from the negative results.
    EXPECT_EQ(queryEvents(0x02, {{"service_id", "783", 0}}, &output), SQLITE_ERROR);
    EXPECT_EQ(output.m_dwBlockCount, 0u);

    // Kept last, since from here on both the query and the free call are refused.
    EPG_SetInitialised(0);
    EXPECT_EQ(queryEvents(0x04, {{"service_id", "783", 0}}, &output), -1);
    EXPECT_EQ(EPG_FreeOutputEvent(&output), -1);
}

class EpgServiceQueryTest : public tavello::test::GuideTest {
protected:
    // The name is copied by length, zero bytes included, and must fit the service's name field and
    // an 8-bit length. A failed save ends only this helper, not the calling test.
    static void addService(uint16_t serviceId, const std::string &name) {
        dvb_service_t service{};
        service.m_stService = ServiceKey{8395, 61958, serviceId, 3, 0, 0};
        service.m_bSerNameLen = static_cast<uint8_t>(name.size());
        std::memcpy(service.m_pbServiceName, name.data(), name.size());
        service.m_bEitFlag = 0x03;
        ASSERT_EQ(EPG_UpdateSdtServiceInfo(&service, 2), 0);
    }

    // Passes the value's length explicitly, unlike the event queries, which leave it at zero.
    static int query(const char *column, const std::string &value, EPG_OutputService *output) {
        DB_FieldPair pair{column, value.data(), static_cast<uint32_t>(value.size())};
        EPG_QueryCondition condition{EPG_CONDITION_PAIRS, 0, 1, &pair};
        const EPG_ServiceQuery serviceQuery{EPG_SERVICE_RESULT_ROWS, 0, &condition};
        return EPG_QueryServices(&serviceQuery, output);
    }

    static const EPG_SingleService_t &row(const EPG_OutputService &output, uint32_t index) {
        return static_cast<const EPG_SingleService_t *>(output.m_pstBlock->m_pRows)[index];
    }
};

TEST_F(EpgServiceQueryTest, ServiceRowsByNameOrAll) {
    // The length of 11 is needed because the sixth byte is zero; without it the string would end
    // after five bytes. The check further down compares by stored length for the same reason.
    const std::string wide("\x14\x83\xEF\x89\x96\x00\x43\x00\x54\x00\x53", 11);
    addService(783, "O'Brien TV");
    addService(784, wide);
    EPG_OutputService output{};
    ASSERT_EQ(query("service_name", "O'Brien TV", &output), 0);
    EXPECT_EQ(output.m_dwSuccess, 1u);
    ASSERT_EQ(output.m_pstBlock->m_dwRowCount, 1u);
    EXPECT_EQ(row(output, 0).m_wServiceId, 783);
    EXPECT_EQ(row(output, 0).m_wTsId, 61958);
    EXPECT_EQ(row(output, 0).m_pstItem->m_bScheduleFlag, 1);
    EXPECT_EQ(EPG_FreeOutputService(&output), 0);

    ASSERT_EQ(query("service_id", "784", &output), 0);
    const EPG_ServiceInfo_t &info = *row(output, 0).m_pstItem;
    EXPECT_EQ(std::string(info.m_acServiceName, info.m_bServiceNameLen), wide);
    EPG_FreeOutputService(&output);

    // The asterisk stands for every service and is not compared as text, hence both rows.
    ASSERT_EQ(query("service_id", "*", &output), 0);
    EXPECT_EQ(output.m_pstBlock->m_dwRowCount, 2u);
    EPG_FreeOutputService(&output);

    EXPECT_EQ(query("service_id", "785", &output), -2);
    EXPECT_EQ(output.m_dwSuccess, 0u);
    EXPECT_EQ(EPG_FreeOutputService(&output), 0);

    GuideDbFile file;
    ASSERT_EQ(file.exec("DROP TABLE sdt_main_table"), SQLITE_OK);
    EXPECT_EQ(query("service_id", "*", &output), SQLITE_ERROR);
}

TEST_F(EpgServiceQueryTest, UnsupportedMasksAreRefused) {
    DB_FieldPair pair{"service_id", "*", 0};
    EPG_QueryCondition condition{EPG_CONDITION_PAIRS, 0, 1, &pair};
    EPG_OutputService output{};
    // The condition is the same valid one for each mask, so the refusal comes from the mask alone.
    for (const uint32_t mask : {0x04u, 0x08u, 0u}) {
        const EPG_ServiceQuery serviceQuery{mask, 0, &condition};
        EXPECT_EQ(EPG_QueryServices(&serviceQuery, &output), -1) << mask;
    }
}

} // namespace
