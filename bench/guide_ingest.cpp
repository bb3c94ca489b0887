// Guide ingestion through the receiver's own path against bare inserts.
//
// The project: every EIT section of a real capture (present/following and
// a week of schedule), in the order the demultiplexer delivers them, into
// EPG_ProcessEitTable, which parses, applies the keep rules, deletes what a
// kept event replaces and writes the kept events, a connection per
// operation. The baseline: the events that path kept, already decoded,
// written with the same five prepared inserts per kind in one transaction
// on one connection. Both start from a fresh file; the rounds alternate.
//
// Also: each section's cost on the real path (p99 and max per round)
// against the interval at which the broadcast repeats a schedule section.
// The capture carries no time stamps, so the interval is estimated from
// section counts: the present/following sections of a service, which
// broadcasters repeat every 2 s (TS 101 211), set the time of one cycle.
#include "bench_rounds.h"
#include "ciresource/dt_clock.h"
#include "eit_capture.h"
#include "epg_eit_decode.h"
#include "epg_save_table.h"
#include "epg_tables.h"
#include "epg_tasks.h"
#include "epg_version_list.h"
#include "guide_bench_folder.h"
#include "si/epg_ingest.h"
#include "stick/db/db_connection.h"
#include "stick/db/db_statement.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <tuple>

namespace {

using namespace tavello::bench;
using Clock = std::chrono::steady_clock;

const char kCapture[] =
    TAVELLO_TESTDATA "/streams/dvbttelevizor/MPEGTSAnalyzator_TestData_PID_18.ts";
constexpr uint16_t kEitPid = 0x12;
// The capture's day: its TOT says 2021-09-26, German summer time.
const DT_SystemTime_t kCaptureDay{2021, 9, 0, 26, 6, 0, 0};
constexpr int16_t kOffsetMinutes = 120;
constexpr double kPresentFollowingCycleSeconds = 2.0;

bool isSchedule(const std::vector<uint8_t> &section) {
    return section[0] >= 0x50 && section[0] <= 0x6F;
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
        if (!filter(s)) {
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

double repetitionSeconds(const std::vector<CapturedSection> &sections) {
    const double scheduleGap = meanRepetitionGap(sections, isSchedule);
    const double presentFollowingGap =
        meanRepetitionGap(sections, [](const std::vector<uint8_t> &s) { return s[0] == 0x4E; });
    return presentFollowingGap > 0
               ? scheduleGap / presentFollowingGap * kPresentFollowingCycleSeconds
               : 0;
}

// (kind, original network, transport stream, service, start, event id)
using EventKey = std::tuple<int, int, int, int, int64_t, int>;

std::multiset<EventKey> storedEvents() {
    std::multiset<EventKey> keys;
    tavello::db::Connection connection;
    for (int kind : {tavello::epg::kPresentFollowing, tavello::epg::kSchedule}) {
        tavello::db::Statement statement;
        const std::string sql = std::string("select original_network_id, tansport_stream_id, "
                                            "service_id, start_time, event_id from ") +
                                tavello::epg::eventTablesOf(kind)->event;
        if (statement.prepare(connection.get(), sql) != SQLITE_OK) {
            FailBench("cannot read the stored events: " + sql);
        }
        while (statement.step() == SQLITE_ROW) {
            sqlite3_stmt *row = statement.handle();
            keys.emplace(kind, sqlite3_column_int(row, 0), sqlite3_column_int(row, 1),
                         sqlite3_column_int(row, 2), sqlite3_column_int64(row, 3),
                         sqlite3_column_int(row, 4));
        }
    }
    return keys;
}

// The stored events as nodes with their items, decoded from the sections
// that brought them, in arrival order, per kind.
struct KeptEvents {
    std::vector<std::unique_ptr<EPG_EventNode_t>> byKind[3];
    size_t count() const { return byKind[1].size() + byKind[2].size(); }
};

KeptEvents keptEvents(const std::vector<CapturedSection> &sections) {
    std::multiset<EventKey> wanted = storedEvents();
    KeptEvents kept;
    for (const CapturedSection &section : sections) {
        tavello::epg::EitSection eit;
        if (tavello::epg::readEitSection(section.bytes.data(),
                                         static_cast<uint32_t>(section.bytes.size()),
                                         &eit) != tavello::epg::SectionTake::Take) {
            continue;
        }
        const int kind =
            isSchedule(section.bytes) ? tavello::epg::kSchedule : tavello::epg::kPresentFollowing;
        const EPG_EitHeader_t &h = eit.header;
        for (const tavello::epg::EitEvent &event :
             tavello::epg::decodeEitEvents(eit.events, kOffsetMinutes * 60)) {
            const auto found = wanted.find(EventKey{kind, h.m_wOnId, h.m_wTsId, h.m_wServiceId,
                                                    event.startTime, event.eventId});
            if (found == wanted.end()) {
                continue;
            }
            wanted.erase(found);
            auto node = std::make_unique<EPG_EventNode_t>();
            tavello::epg::fillEventNode(h, event, *node);
            kept.byKind[kind].push_back(std::move(node));
        }
    }
    if (!wanted.empty()) {
        FailBench(std::to_string(wanted.size()) + " stored events not found in the capture");
    }
    return kept;
}

double secondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

double bareInserts(const KeptEvents &kept) {
    freshGuideFile();
    const Clock::time_point start = Clock::now();
    tavello::db::Connection connection;
    tavello::db::execute(connection.get(), "begin;");
    for (int kind : {tavello::epg::kPresentFollowing, tavello::epg::kSchedule}) {
        tavello::epg::EventWriter writer;
        if (writer.prepare(connection.get(), *tavello::epg::eventTablesOf(kind)) != 0) {
            FailBench("cannot prepare the inserts");
        }
        for (const auto &node : kept.byKind[kind]) {
            if (writer.write(*node) != 0) {
                FailBench("a bare insert failed");
            }
        }
    }
    tavello::db::execute(connection.get(), "commit;");
    return secondsSince(start);
}

struct Ingested {
    double seconds = 0;
    std::vector<double> sectionMs;
};

Ingested realPath(const std::vector<CapturedSection> &sections) {
    freshGuideFile();
    tavello::epg::versionListClear();
    Ingested result;
    const Clock::time_point start = Clock::now();
    for (const CapturedSection &section : sections) {
        const Clock::time_point before = Clock::now();
        EPG_ProcessEitTable(0, section.bytes.data(), static_cast<uint32_t>(section.bytes.size()));
        result.sectionMs.push_back(secondsSince(before) * 1000.0);
    }
    result.seconds = secondsSince(start);
    return result;
}

} // namespace

int main() {
    if (!std::filesystem::exists(kCapture)) {
        FailBench(std::string("capture missing: ") + kCapture);
    }
    std::vector<CapturedSection> sections = readSections(kCapture, kEitPid);
    const double repetitionMs = repetitionSeconds(sections) * 1000.0;
    if (SmokeRun() && sections.size() > 400) {
        sections.resize(400);
    }
    guideBenchFolder();
    EPG_SetInitialised(1);
    dt_set_utc_time(&kCaptureDay);
    dt_set_local_time_offset(kOffsetMinutes, 1);

    // A first pass finds the events the real path keeps.
    realPath(sections);
    const KeptEvents kept = keptEvents(sections);
    if (kept.count() == 0) {
        FailBench("the real path kept no event");
    }
    std::printf("guide_ingest: %zu EIT sections of %s, %zu events kept (%zu present/following, "
                "%zu schedule), schedule section repeated every %.1f s (estimated)\n",
                sections.size(), kCapture, kept.count(), kept.byKind[1].size(),
                kept.byKind[2].size(), repetitionMs / 1000.0);

    std::vector<double> bare, real, repetition, p99, worst;
    const int rounds = Rounds(5);
    for (int round = 0; round < rounds; ++round) {
        bare.push_back(bareInserts(kept));
        const Ingested ingested = realPath(sections);
        real.push_back(ingested.seconds);
        repetition.push_back(repetitionMs);
        p99.push_back(Percentile(ingested.sectionMs, 0.99));
        worst.push_back(Percentile(ingested.sectionMs, 1.0));
    }
    RoundsTable ingestion("guide ingestion, the capture's EIT", "s",
                          "bare inserts, one transaction", "EPG_ProcessEitTable");
    ingestion.Add("all sections", bare, real, "<= 5");
    ingestion.Print();
    RoundsTable perSection("one section on the real path", "ms", "repetition interval",
                           "EPG_ProcessEitTable");
    perSection.Add("p99 of the sections", repetition, p99, "<= 0.002");
    perSection.Add("max of the sections", repetition, worst, "<= 0.005");
    perSection.Print();
    return 0;
}
