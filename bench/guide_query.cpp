// The guide queries the user interface runs on its own thread, on a 7-day
// guide of 20 services written through the guide's write functions: p50 and
// p99 of each query, as a share of one 60 Hz frame, against the same SELECT
// on a connection that is already open. The programme search's LIKE over
// every short event runs on a worker thread and is shown, not held to the
// frame.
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

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

constexpr int kServices = 20;
constexpr int kDays = 7;
constexpr int kEventsPerDay = 48;
constexpr uint32_t kEventSeconds = 1800;
constexpr uint16_t kTsId = 8465;
constexpr uint16_t kOnId = 8395;
constexpr uint16_t kFirstService = 1001;
constexpr double kFrameMs = 1000.0 / 60.0;

// The guide, built once per process; its middle event is the one the
// single-event queries ask for.
struct Guide {
    int64_t midnight = 0;
    std::string serviceId = std::to_string(kFirstService + kServices / 2);
    std::string tsId = std::to_string(kTsId);
    std::string onId = std::to_string(kOnId);
    std::string eventStart;
};

const Guide &guide() {
    static const Guide built = [] {
        Guide g;
        tavello::bench::freshGuideFile();
        EPG_SetInitialised(1);
        const DT_SystemTime_t now{2024, 3, 1, 4, 9, 0, 0};
        dt_set_utc_time(&now);
        EPG_GetGuideWindow(&g.midnight, nullptr);
        for (int s = 0; s < kServices; ++s) {
            tavello::bench::writeGuideWeek(
                static_cast<uint16_t>(kFirstService + s), g.midnight,
                tavello::bench::GuideWeek{kDays, kEventsPerDay, kEventSeconds, kTsId, kOnId});
        }
        g.eventStart =
            std::to_string(g.midnight + int64_t{kDays * kEventsPerDay / 2} * kEventSeconds);
        return g;
    }();
    return built;
}

struct QuerySpec {
    uint32_t mask; // 0: the service query
    uint32_t matchMode;
    const char *table;
    std::vector<DB_FieldPair> pairs;
};

QuerySpec specOf(int kind) {
    const Guide &g = guide();
    const std::vector<DB_FieldPair> service{{"service_id", g.serviceId.c_str(), 0},
                                            {"tansport_stream_id", g.tsId.c_str(), 0},
                                            {"original_network_id", g.onId.c_str(), 0}};
    const std::vector<DB_FieldPair> event{{"service_id", g.serviceId.c_str(), 0},
                                          {"start_time", g.eventStart.c_str(), 0}};
    switch (kind) {
    case 0x02:
        return {0x02, 0, DB_TABLE_SCH_EVENT, service};
    case 0x04:
        return {0x04, 0, DB_TABLE_SCH_SHORT_EVENT, event};
    case 0x08:
        return {0x08, 0, DB_TABLE_SCH_EXTENDED_EVENT, event};
    case 0x10:
        return {0x10, 0, DB_TABLE_SCH_CONTENT, event};
    case 0x80:
        return {0x80,
                0,
                DB_TABLE_GENRE,
                {{"content_nibble_level_1", "4", 0},
                 {"content_nibble_level_2", "3", 0},
                 {"ISO_639_language_code", "eng", 0}}};
    case 0x400: // the programme search
        return {0x04, EPG_MATCH_LIKE, DB_TABLE_SCH_SHORT_EVENT, {{"event_name", "Film 12", 0}}};
    default:
        return {0, 0, DB_TABLE_SDT, {{"service_id", "*", 0}}};
    }
}

void runGuideQuery(QuerySpec &spec) {
    EPG_QueryCondition condition{EPG_CONDITION_PAIRS, 0, static_cast<uint32_t>(spec.pairs.size()),
                                 spec.pairs.data()};
    if (spec.mask == 0) {
        const EPG_ServiceQuery query{EPG_SERVICE_RESULT_ROWS, spec.matchMode, &condition};
        EPG_OutputService output{};
        if (EPG_QueryServices(&query, &output) != 0) {
            throw std::runtime_error("service query failed");
        }
        EPG_FreeOutputService(&output);
        return;
    }
    const EPG_EventQuery query{EPG_TABLE_SCHEDULE, spec.mask, spec.matchMode, &condition};
    EPG_OutputEvent output{};
    if (EPG_QueryEvents(&query, &output) != 0) {
        throw std::runtime_error("event query failed");
    }
    EPG_FreeOutputEvent(&output);
}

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
        throw std::runtime_error("select failed");
    }
    DB_FreeResult(result);
}

double percentile(std::vector<double> samples, double share) {
    std::sort(samples.begin(), samples.end());
    const auto index = static_cast<size_t>(share * static_cast<double>(samples.size() - 1));
    return samples[index];
}

template <typename Run> double elapsedMs(Run run) {
    const auto start = std::chrono::steady_clock::now();
    run();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
        .count();
}

void BM_GuideQuery(benchmark::State &state, int kind) {
    QuerySpec spec = specOf(kind);
    tavello::db::Connection open;
    std::vector<double> guideMs;
    std::vector<double> openMs;
    for (auto _ : state) {
        guideMs.push_back(elapsedMs([&] { runGuideQuery(spec); }));
        openMs.push_back(elapsedMs([&] { runOpenSelect(open.get(), spec); }));
    }
    const double p50 = percentile(guideMs, 0.50);
    const double p99 = percentile(guideMs, 0.99);
    state.counters["p50_ms"] = p50;
    state.counters["p99_ms"] = p99;
    state.counters["p50_frames"] = p50 / kFrameMs;
    state.counters["p99_frames"] = p99 / kFrameMs;
    state.counters["open_p50_ms"] = percentile(openMs, 0.50);
    state.counters["ratio_p50"] = p50 / percentile(openMs, 0.50);
}

constexpr int kSamples = 300;

BENCHMARK_CAPTURE(BM_GuideQuery, service_7_days_0x02, 0x02)->Iterations(kSamples);
BENCHMARK_CAPTURE(BM_GuideQuery, event_short_0x04, 0x04)->Iterations(kSamples);
BENCHMARK_CAPTURE(BM_GuideQuery, event_extended_0x08, 0x08)->Iterations(kSamples);
BENCHMARK_CAPTURE(BM_GuideQuery, event_content_0x10, 0x10)->Iterations(kSamples);
BENCHMARK_CAPTURE(BM_GuideQuery, genre_0x80, 0x80)->Iterations(kSamples);
BENCHMARK_CAPTURE(BM_GuideQuery, services_all, 0)->Iterations(kSamples);
BENCHMARK_CAPTURE(BM_GuideQuery, search_like_worker_thread, 0x400)->Iterations(30);

} // namespace

BENCHMARK_MAIN();
