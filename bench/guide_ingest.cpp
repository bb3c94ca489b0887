// Writing the EIT schedule of a real capture into the guide database, one
// section per call as the guide's ingestion does (a connection and a
// transaction per section), against the same rows written with the same
// five prepared statements in one transaction on one connection.
//
// Also reported: the mean write time of one section next to the interval at
// which the broadcast repeats a schedule section. The capture carries no
// time stamps, so the interval is estimated from section counts: the
// present/following sections of a service, which EN 300 468 broadcasters
// repeat every 2 s (TS 101 211), set the time of one cycle of sections.
#include "eit_capture.h"
#include "epg_save_table.h"
#include "guide_bench_folder.h"
#include "stick/db/db_connection.h"
#include "stick/db/db_statement.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <stdexcept>
#include <tuple>

namespace {

using tavello::bench::CapturedSection;
using tavello::bench::EventChain;

const char kCapture[] =
    TAVELLO_TESTDATA "/streams/dvbttelevizor/MPEGTSAnalyzator_TestData_PID_18.ts";
constexpr uint16_t kEitPid = 0x12;
constexpr double kPresentFollowingCycleSeconds = 2.0;

bool isSchedule(const CapturedSection &section) {
    return section.bytes[0] >= 0x50 && section.bytes[0] <= 0x6F;
}

// Mean distance, in sections of the PID, between two broadcasts of the same
// section (table id, service, section number, version) among the sections
// that pass the filter.
template <typename Filter>
double meanRepetitionGap(const std::vector<CapturedSection> &sections, Filter filter) {
    std::map<std::tuple<int, int, int, int>, size_t> lastSeen;
    double gaps = 0;
    size_t count = 0;
    for (size_t i = 0; i < sections.size(); ++i) {
        const std::vector<uint8_t> &s = sections[i].bytes;
        if (!filter(sections[i])) {
            continue;
        }
        const auto key = std::make_tuple(s[0], (s[3] << 8) | s[4], s[6], (s[5] >> 1) & 0x1F);
        const auto seen = lastSeen.find(key);
        if (seen != lastSeen.end()) {
            gaps += static_cast<double>(i - seen->second);
            ++count;
        }
        lastSeen[key] = i;
    }
    return count > 0 ? gaps / static_cast<double>(count) : 0;
}

struct Capture {
    std::vector<std::unique_ptr<EventChain>> schedule;
    size_t scheduleSections = 0;
    size_t events = 0;
    double repetitionSeconds = 0;
};

const Capture &capture() {
    static const Capture loaded = [] {
        Capture result;
        if (!std::filesystem::exists(kCapture)) {
            return result;
        }
        const std::vector<CapturedSection> sections =
            tavello::bench::readSections(kCapture, kEitPid);
        for (const CapturedSection &section : sections) {
            auto chain = std::make_unique<EventChain>(section.bytes);
            // Sections without events (empty segments) write nothing.
            result.scheduleSections += isSchedule(section) ? 1 : 0;
            if (isSchedule(section) && chain->events() > 0) {
                result.events += chain->events();
                result.schedule.push_back(std::move(chain));
            }
        }
        const double scheduleGap = meanRepetitionGap(sections, isSchedule);
        const double presentFollowingGap = meanRepetitionGap(
            sections, [](const CapturedSection &s) { return s.bytes[0] == 0x4E; });
        result.repetitionSeconds = presentFollowingGap > 0 ? scheduleGap / presentFollowingGap *
                                                                 kPresentFollowingCycleSeconds
                                                           : 0;
        return result;
    }();
    return loaded;
}

void writeSectionBySection(const Capture &data) {
    for (const auto &chain : data.schedule) {
        if (EPG_SaveEitScheduleEvents(chain->header()) != 0) {
            throw std::runtime_error("section write failed");
        }
    }
}

void writeInOneTransaction(const Capture &data) {
    tavello::db::Connection connection;
    tavello::db::execute(connection.get(), "begin;");
    tavello::epg::EventWriter writer;
    writer.prepare(connection.get(), *tavello::epg::eventTablesOf(tavello::epg::kSchedule));
    for (const auto &chain : data.schedule) {
        writer.writeSection(*chain->header());
    }
    tavello::db::execute(connection.get(), "commit;");
}

template <typename Write> double timedWrite(benchmark::State &state, Write write) {
    state.PauseTiming();
    tavello::bench::freshGuideFile();
    state.ResumeTiming();
    const auto start = std::chrono::steady_clock::now();
    write();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_GuideIngest(benchmark::State &state) {
    const Capture &data = capture();
    if (data.schedule.empty()) {
        state.SkipWithError("capture missing: MPEGTSAnalyzator_TestData_PID_18.ts");
        return;
    }
    double guideSeconds = 0;
    double baselineSeconds = 0;
    for (auto _ : state) {
        baselineSeconds += timedWrite(state, [&] { writeInOneTransaction(data); });
        guideSeconds += timedWrite(state, [&] { writeSectionBySection(data); });
    }
    const auto runs = static_cast<double>(state.iterations());
    const double events = static_cast<double>(data.events) * runs;
    const double sectionMs =
        guideSeconds * 1000.0 / (static_cast<double>(data.schedule.size()) * runs);
    state.counters["schedule_sections"] = static_cast<double>(data.scheduleSections);
    state.counters["sections_written"] = static_cast<double>(data.schedule.size());
    state.counters["events"] = static_cast<double>(data.events);
    state.counters["guide_events_per_s"] = events / guideSeconds;
    state.counters["baseline_events_per_s"] = events / baselineSeconds;
    state.counters["ratio"] = guideSeconds / baselineSeconds;
    state.counters["ms_per_section"] = sectionMs;
    state.counters["repetition_s"] = data.repetitionSeconds;
    state.counters["pct_of_repetition"] = sectionMs / (data.repetitionSeconds * 1000.0) * 100.0;
}

BENCHMARK(BM_GuideIngest)->Iterations(5)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
