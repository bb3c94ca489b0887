// The guide queries the user interface runs (the play-list refresh, the
// TV guide's day lists and event details, the genre names, the service
// list and the programme search) on a 7-day guide of 20 services written
// through the guide's write functions: p99 of each query over at least 1000
// samples per round, against the same SELECT on one connection that stays
// open, the two taking turns sample by sample.
#include "bench_rounds.h"
#include "ciresource/dt_clock.h"
#include "db_builders.h"
#include "epg_tasks.h"
#include "guide_bench_folder.h"
#include "guide_week_writer.h"
#include "si/epg_query.h"
#include "si/epg_time.h"
#include "stick/db/db_connection.h"
#include "stick/db/db_result.h"
#include "stick/db/db_schema.h"

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

namespace {

using tavello::bench::FailBench;

constexpr int kServices = 20;
// The writer's week: 7 days of 48 half-hour events.
constexpr tavello::bench::GuideWeek kWeek;
constexpr uint16_t kFirstService = 1001;
constexpr double kFrameMs = 1000.0 / 60.0;

// The guide, built once per process; its middle event is the one the
// single-event queries ask for.
struct Guide {
    // Local midnight on the guide's first day, in seconds; event i of each service starts i x 1800
    // s after it.
    int64_t midnight = 0;
    // The writer gives the services the ids 1001 to 1020; the queries ask for 1001 + 20 / 2 =
    // 1011.
    std::string serviceId = std::to_string(kFirstService + kServices / 2);
    std::string tsId = std::to_string(kWeek.tsId);
    std::string onId = std::to_string(kWeek.onId);
    // Empty until guide() fills it, as it depends on the midnight.
    std::string eventStart;
};

// Writes the guide on the first call and returns the same object afterwards. The clock is set
// before the guide window is asked for, as the midnight that all event times build on comes from
// it. Callers may keep pointers into the strings, since the object is static and is not changed
// once built.
const Guide &guide() {
    static const Guide built = [] {
        Guide g;
        tavello::bench::freshGuideFile();
        EPG_SetInitialised(1);
        const DT_SystemTime_t now{2024, 3, 1, 4, 9, 0, 0};
        dt_set_utc_time(&now);
        EPG_GetGuideWindow(&g.midnight, nullptr);
        for (int s = 0; s < kServices; ++s) {
            const auto serviceId = static_cast<uint16_t>(kFirstService + s);
            tavello::bench::writeGuideWeek(serviceId, g.midnight, kWeek);
            tavello::bench::writePresentFollowing(serviceId, g.midnight + 4 * 3600 + 9 * 60, kWeek);
        }
        // The event in the middle of the week: 7 x 48 / 2 = 168, so it starts 168 x 1800 = 302400
        // s after midnight. It must be the exact start of a written event, because the
        // single-event queries look it up by this value.
        g.eventStart = std::to_string(g.midnight + int64_t{kWeek.days * kWeek.eventsPerDay / 2} *
                                                       kWeek.eventSeconds);
        return g;
    }();
    return built;
}

// One measured query, described for both sides: selector, mask and matchMode drive the guide's
// query, while table names what the plain select reads. The two must mean the same data, or the
// ratio compares different work. The pairs hold bare char pointers, into literals or the static
// guide's strings, so the strings must outlive the spec.
struct QuerySpec {
    const char *name;
    uint32_t selector; // EPG_TABLE_...
    uint32_t mask;     // 0: the service query
    uint32_t matchMode;
    const char *table;
    std::vector<DB_FieldPair> pairs;
};

std::vector<QuerySpec> guideQueries() {
    const Guide &g = guide();
    // The names are handed to both sides as field names, so they must match the tables' columns
    // letter for letter, tansport_stream_id included. The pointers are taken from the finished
    // static guide, not from a local copy.
    const std::vector<DB_FieldPair> service{{"original_network_id", g.onId.c_str(), 0},
                                            {"tansport_stream_id", g.tsId.c_str(), 0},
                                            {"service_id", g.serviceId.c_str(), 0}};
    std::vector<DB_FieldPair> event = service;
    event.push_back({"start_time", g.eventStart.c_str(), 0});
    const uint32_t pf = EPG_TABLE_PRESENT_FOLLOWING;
    const uint32_t sch = EPG_TABLE_SCHEDULE;
    // Each case must find something, as the runners below fail the bench on an empty result. The
    // search needs a partial match: the names are filled up to 30 characters, so no event is
    // called just "Film 12".
    return {
        {"play list: now/next 0x04", pf, 0x04, 0, DB_TABLE_PF_SHORT_EVENT, service},
        {"guide: service 7 days 0x02", sch, 0x02, 0, DB_TABLE_SCH_EVENT, service},
        {"guide: names 7 days 0x04", sch, 0x04, 0, DB_TABLE_SCH_SHORT_EVENT, service},
        {"event: short 0x04", sch, 0x04, 0, DB_TABLE_SCH_SHORT_EVENT, event},
        {"event: extended 0x08", sch, 0x08, 0, DB_TABLE_SCH_EXTENDED_EVENT, event},
        {"event: content 0x10", sch, 0x10, 0, DB_TABLE_SCH_CONTENT, event},
        {"event: genre 0x80",
         sch,
         0x80,
         0,
         DB_TABLE_GENRE,
         {{"content_nibble_level_1", "4", 0},
          {"content_nibble_level_2", "3", 0},
          {"ISO_639_language_code", "eng", 0}}},
        {"services: all", 0, 0, 0, DB_TABLE_SDT, {{"service_id", "*", 0}}},
        {"search: name LIKE",
         sch,
         0x04,
         EPG_MATCH_LIKE,
         DB_TABLE_SCH_SHORT_EVENT,
         {{"event_name", "Film 12", 0}}},
    };
}

// Runs one query through the guide's interface and frees its result, so a sample covers both. A
// mask of 0 sends the spec to the service query, all others to the event query. The condition
// points at the spec's own pairs, which must stay in place during the call.
void runGuideQuery(QuerySpec &spec) {
    EPG_QueryCondition condition{EPG_CONDITION_PAIRS, 0, static_cast<uint32_t>(spec.pairs.size()),
                                 spec.pairs.data()};
    if (spec.mask == 0) {
        const EPG_ServiceQuery query{EPG_SERVICE_RESULT_ROWS, spec.matchMode, &condition};
        EPG_OutputService output{};
        if (EPG_QueryServices(&query, &output) != 0) {
            FailBench(std::string(spec.name) + ": the service query failed");
        }
        EPG_FreeOutputService(&output);
        return;
    }
    const EPG_EventQuery query{spec.selector, spec.mask, spec.matchMode, &condition};
    EPG_OutputEvent output{};
    // The masks used here have a single bit set, so exactly one block is expected. Without this
    // check a query that found nothing would be timed as a fast one.
    if (EPG_QueryEvents(&query, &output) != 0 || output.m_dwBlockCount != 1) {
        FailBench(std::string(spec.name) + ": the event query found nothing");
    }
    EPG_FreeOutputEvent(&output);
}

// The yardstick: the same pairs on the spec's table, over the caller's connection, with LIKE or
// equality chosen by matchMode. The result is freed inside the sample, as in runGuideQuery, to
// keep the two sides alike.
void runOpenSelect(sqlite3 *db, QuerySpec &spec) {
    DB_SelectResult result = nullptr;
    int rows = 0;
    int columns = 0;
    const auto count = static_cast<int>(spec.pairs.size());
    const int status =
        spec.matchMode == EPG_MATCH_LIKE
            ? DB_ExecSelectLike(db, spec.table, spec.pairs.data(), count, &result, &rows, &columns)
            : DB_ExecSelectPairs(db, spec.table, spec.pairs.data(), count, &result, &rows,
                                 &columns);
    if (status != 0 || rows == 0) {
        FailBench(std::string(spec.name) + ": the select on the open connection found nothing");
    }
    DB_FreeResult(result);
}

// Uses the steady clock, which system time changes don't move, and keeps fractions: 250
// microseconds give 0.25.
template <typename Run> double elapsedMs(Run run) {
    const auto start = std::chrono::steady_clock::now();
    run();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
        .count();
}

} // namespace

int main() {
    using tavello::bench::Percentile;
    using tavello::bench::Rounds;
    using tavello::bench::RoundsTable;
    using tavello::bench::SmokeRun;
    // Builds the guide before the connection below is made, as building begins with a fresh guide
    // file, and keeps the writing out of the first sample.
    guide();
    const int rounds = Rounds(5);
    // With 1000 samples about ten lie above the p99; with the 10 of a smoke run it is at or near
    // the slowest one.
    const int samples = SmokeRun() ? 10 : 1000;
    tavello::db::Connection open;
    RoundsTable table("guide queries, p99 of " + std::to_string(samples) +
                          " samples per round, 7 days of " + std::to_string(kServices) +
                          " services",
                      "ms", "same SQL, open connection", "guide query");
    for (QuerySpec &spec : guideQueries()) {
        std::vector<double> openP99, guideP99;
        for (int round = 0; round < rounds; ++round) {
            std::vector<double> guideMs, openMs;
            for (int sample = 0; sample < samples; ++sample) {
                // Alternating the two lets a slow spell of the machine reach both sides rather
                // than one.
                guideMs.push_back(elapsedMs([&] { runGuideQuery(spec); }));
                openMs.push_back(elapsedMs([&] { runOpenSelect(open.get(), spec); }));
            }
            guideP99.push_back(Percentile(guideMs, 0.99));
            openP99.push_back(Percentile(openMs, 0.99));
        }
        // The open connection's figures come first, in the order of the table's column titles.
        table.Add(spec.name, openP99, guideP99, "<= 3");
    }
    table.Print();
    // Printed for scale only; no result is compared with it here.
    std::printf("one frame at 60 Hz: %.1f ms\n", kFrameMs);
    return 0;
}
