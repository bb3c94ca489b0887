// No value from the broadcast or the user ever becomes statement text:
// every statement the guide runs is traced while marker values pass through
// its writes, look-ups, deletes and queries.
#include "epg_event_delete.h"
#include "epg_event_lookup.h"
#include "epg_save_table.h"
#include "epg_service_row.h"
#include "epg_tables.h"
#include "guide_fixture.h"
#include "guide_section.h"
#include "si/epg_query.h"
#include "sql_trace.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

using tavello::epg::kPresentFollowing;
using tavello::epg::kSchedule;

// The markers are values unlikely to occur in fixed SQL. The start time fits 32 bits only
// unsigned, and the quote in the name would end a string literal if it were pasted into a
// statement.
constexpr uint16_t kMarkerService = 54321;
constexpr uint32_t kMarkerStart = 4294901760u;
const char kMarkerName[] = "Zq'7x";

class EpgStatementTraceTest : public tavello::test::GuideTest {};

// Takes the pairs by value so that the array behind the condition lives until the query has
// returned. The strings they point to belong to the caller and must outlive the call.
void queryEvents(uint32_t mask, uint32_t matchMode, std::vector<DB_FieldPair> pairs) {
    EPG_QueryCondition condition{EPG_CONDITION_PAIRS, 0, static_cast<uint32_t>(pairs.size()),
                                 pairs.data()};
    const EPG_EventQuery query{EPG_TABLE_SCHEDULE, mask, matchMode, &condition};
    EPG_OutputEvent output{};
    EXPECT_EQ(EPG_QueryEvents(&query, &output), 0) << mask;
    EPG_FreeOutputEvent(&output);
}

TEST_F(EpgStatementTraceTest, MarkerValuesNeverAppearInStatementText) {
    // Starts before the first write, so the statements of all the steps below are recorded.
    tavello::test::SqlTrace trace;

    // One number serves as service, transport stream, network and event id and as the duration, so
    // a single search finds whichever of them leaks.
    tavello::test::GuideSection section(kMarkerService, kMarkerService, kMarkerService);
    EPG_EventNode_t &event = section.addEvent(kMarkerService, kMarkerStart, 54321);
    tavello::test::GuideSection::addShortEvent(event, "eng", kMarkerName, kMarkerName);
    tavello::test::GuideSection::addExtendedEvent(event, "eng", kMarkerName);
    tavello::test::GuideSection::addContent(event, 0x43, 0x00);
    ASSERT_EQ(EPG_SaveEitScheduleEvents(section.header()), 0);

    dvb_service_t service{};
    service.m_stService = ServiceKey{kMarkerService, kMarkerService, kMarkerService, 3, 0, 54321};
    service.m_bSerNameLen = sizeof kMarkerName - 1;
    std::memcpy(service.m_pbServiceName, kMarkerName, sizeof kMarkerName - 1);
    ASSERT_EQ(EPG_UpdateSdtServiceInfo(&service, 1), 0);
    // The first call inserts the row; the new version makes the second one rewrite it, which
    // brings the update's statements into the trace.
    ASSERT_EQ(EPG_UpdateSdtServiceInfo(&service, 2), 0);

    // Kept in a named string because eventKey holds its c_str() through all four queries.
    const std::string start = std::to_string(kMarkerStart);
    const DB_FieldPair eventKey[] = {{"service_id", "54321", 0}, {"start_time", start.c_str(), 0}};
    for (const uint32_t mask : {0x02u, 0x04u, 0x08u, 0x10u}) {
        queryEvents(mask, 0, {std::begin(eventKey), std::end(eventKey)});
    }
    queryEvents(0x04, EPG_MATCH_LIKE, {{"event_name", kMarkerName, 0}});
    DB_FieldPair serviceName{"service_name", kMarkerName, 0};
    EPG_QueryCondition condition{EPG_CONDITION_PAIRS, 0, 1, &serviceName};
    const EPG_ServiceQuery serviceQuery{EPG_SERVICE_RESULT_ROWS, EPG_MATCH_LIKE, &condition};
    EPG_OutputService services{};
    EXPECT_EQ(EPG_QueryServices(&serviceQuery, &services), 0);
    EPG_FreeOutputService(&services);

    const EPG_ServiceId_t id{kMarkerService, kMarkerService, kMarkerService};
    uint8_t version = 0;
    EXPECT_EQ(EPG_GetStoredEventVersion(kSchedule, &id, kMarkerStart, &version), 0);
    // Zeroed first, so the delete and the free below get a defined list although the look-up
    // returns -2.
    EPG_EventRefList_t events{};
    EXPECT_EQ(EPG_FindOverlappingEvents(&id, kMarkerStart - 10, 54321, kSchedule, &events, 0), -2);
    EXPECT_EQ(EPG_DeleteEvents(&events, kSchedule), 0);
    EPG_EventRefListFree(&events);
    EXPECT_EQ(EPG_PruneScheduleTables(), 0);

    const auto statements = trace.statements();
    // Without a lower bound, an empty trace would pass the loop below without checking anything.
    ASSERT_GT(statements.size(), 20u);
    for (const std::string &statement : statements) {
        // "Zq" is searched on its own because an escaped name would read Zq''7x, which no longer
        // contains the whole marker.
        for (const char *marker : {kMarkerName, "Zq", "54321", "4294901760"}) {
            EXPECT_EQ(statement.find(marker), std::string::npos) << statement;
        }
    }
}

} // namespace
