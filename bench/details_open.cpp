// Opening the event details page from a guide row: ShowGuideEvent with all
// its guide queries (event, extended text, content, a genre name per
// content row), on the guide database filled from the 7070 capture's
// 8-day schedule. Baseline: the same EPG_QueryEvents calls made directly.
// Both as ratios to one frame of the demo band's 25 Hz picture (40 ms) and
// to each other, in alternating rounds of one run. Goal: at most half a
// frame.
#include "eit_capture.h"
#include "guide_bench_folder.h"
#include "view_bench_main.h"

#include "scan/channel_detailed_info_view.h"

#include "epg_programs_list_data_base.h"

#include "ciresource/dt_clock.h"
#include "epg_tasks.h"
#include "si/epg_ingest.h"
#include "si/epg_query.h"
#include "si/epg_time.h"

#include <QElapsedTimer>

#include <cinttypes>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using namespace tavello::bench;

const char kCapture[] =
    TAVELLO_TESTDATA "/streams/dvbttelevizor/TestingDVBTDriverManagerData_7070.ts";
constexpr uint16_t kEitPid = 0x12;
constexpr uint16_t kOnId = 8395;
constexpr uint16_t kTsId = 8465;
constexpr uint16_t kServiceId = 16657;
// The capture's TOT day, German summer time.
const DT_SystemTime_t kCaptureDay{2022, 4, 0, 2, 6, 0, 0};
constexpr int16_t kOffsetMinutes = 120;

// Whether an EIT section is of the service (its table_id_extension).
bool OfTheService(const CapturedSection &section) {
    // At least five bytes are needed to read the id. For service 16657, which is 0x4111, byte 3 is
    // 0x41 and byte 4 is 0x11.
    return section.bytes.size() > 4 && ((section.bytes[3] << 8) | section.bytes[4]) == kServiceId;
}

struct GuideEvent {
    // Seconds, as EPG_SecondsToDate takes them; 0 stands for no event found.
    int64_t start = 0;
    uint32_t duration = 0;
};

// The service's first schedule event on 3 April 2022.
GuideEvent EventOfTheNextDay() {
    // Eight characters hold the five digits of a 16-bit id and the terminator.
    char onId[8], tsId[8], serviceId[8];
    std::snprintf(onId, sizeof(onId), "%d", kOnId);
    std::snprintf(tsId, sizeof(tsId), "%d", kTsId);
    std::snprintf(serviceId, sizeof(serviceId), "%d", kServiceId);
    DB_FieldPair pairs[] = {{"original_network_id", onId, 0},
                            {"tansport_stream_id", tsId, 0},
                            {"service_id", serviceId, 0}};
    EPG_QueryCondition condition{EPG_CONDITION_PAIRS, 0, 3, pairs};
    // The query points at the condition and the condition at the pairs, so these locals have to
    // stay alive until EPG_QueryEvents has returned.
    const EPG_EventQuery query{EPG_TABLE_SCHEDULE, EPG_RESULT_SHORT_EVENT, 0, &condition};
    EPG_OutputEvent output{};
    EPG_QueryEvents(&query, &output);
    GuideEvent found;
    // Only the first block is searched; with no block, found keeps its zero start and Measure
    // reports that.
    if (output.m_dwBlockCount > 0) {
        const auto *rows = static_cast<const EPG_SingleEvent_t *>(output.m_pstBlocks[0].m_pRows);
        for (uint32_t r = 0; r < output.m_pstBlocks[0].m_dwRowCount; ++r) {
            int32_t y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
            EPG_SecondsToDate(static_cast<int64_t>(rows[r].m_qwStartTime), &y, &mo, &d, &h, &mi,
                              &s);
            // Takes the day's first row, then prefers the first one from 20:00 on. With rows at
            // 00:15, 10:00 and 20:15, the first is taken, the second is passed over because start
            // is set and 10 is below 20, and the third replaces it and ends the search. Without an
            // evening row the first stands.
            if (y == 2022 && mo == 4 && d == 3 && (found.start == 0 || h >= 20)) {
                found = {static_cast<int64_t>(rows[r].m_qwStartTime), rows[r].m_dwDuration};
                if (h >= 20) {
                    break;
                }
            }
        }
    }
    EPG_FreeOutputEvent(&output);
    return found;
}

// The page's queries made directly; in ms.
double DirectQueries(int64_t start) {
    QElapsedTimer timer;
    // The timer starts before the keys are formatted, so that work counts as part of the queries'
    // cost.
    timer.start();
    char onId[8], tsId[8], serviceId[8], startText[24];
    std::snprintf(onId, sizeof(onId), "%d", kOnId);
    std::snprintf(tsId, sizeof(tsId), "%d", kTsId);
    std::snprintf(serviceId, sizeof(serviceId), "%d", kServiceId);
    std::snprintf(startText, sizeof(startText), "%" PRId64, start);
    DB_FieldPair pairs[] = {{"original_network_id", onId, 0},
                            {"tansport_stream_id", tsId, 0},
                            {"service_id", serviceId, 0},
                            {"start_time", startText, 0}};
    EPG_QueryCondition condition{EPG_CONDITION_PAIRS, 0, 4, pairs};
    EPG_EventQuery query{EPG_TABLE_SCHEDULE, 0, 0, &condition};
    // One query object serves the three masks; only the mask changes between calls. Short and
    // extended results are freed unread, since just the time matters.
    for (uint32_t mask : {EPG_RESULT_SHORT_EVENT, EPG_RESULT_EXTENDED_EVENT}) {
        query.m_dwResultMask = mask;
        EPG_OutputEvent output{};
        EPG_QueryEvents(&query, &output);
        EPG_FreeOutputEvent(&output);
    }
    query.m_dwResultMask = EPG_RESULT_CONTENT;
    EPG_OutputEvent contents{};
    EPG_QueryEvents(&query, &contents);
    for (uint32_t b = 0; b < contents.m_dwBlockCount; ++b) {
        const auto *rows = static_cast<const EPG_SingleEvent_t *>(contents.m_pstBlocks[b].m_pRows);
        // Each content row costs one more query, so the total is three plus the number of rows.
        for (uint32_t r = 0; r < contents.m_pstBlocks[b].m_dwRowCount; ++r) {
            const auto *content = static_cast<const EPG_Content_t *>(rows[r].m_pItem);
            char level1[4];
            // The high nibble is the genre's first level: 0x51 gives "5". A nibble's largest
            // value, 15, takes two digits, which fit with the terminator. The second level is
            // fixed at "0", so the low nibble plays no part.
            std::snprintf(level1, sizeof(level1), "%d", content->m_bContentNibbles >> 4);
            DB_FieldPair genrePairs[] = {{"content_nibble_level_1", level1, 0},
                                         {"content_nibble_level_2", "0", 0},
                                         {"ISO_639_language_code", "eng", 0}};
            EPG_QueryCondition genreCondition{EPG_CONDITION_PAIRS, 0, 3, genrePairs};
            EPG_EventQuery genreQuery{EPG_TABLE_SCHEDULE, EPG_RESULT_GENRE, 0, &genreCondition};
            EPG_OutputEvent names{};
            EPG_QueryEvents(&genreQuery, &names);
            EPG_FreeOutputEvent(&names);
        }
    }
    // Freed last, because content points into these rows during the loop.
    EPG_FreeOutputEvent(&contents);
    return timer.nsecsElapsed() / 1e6;
}

double PageOpening(ChannelDetailedInfoView &page, EpgServiceEntry *service) {
    // Cleared before the timer starts, so the clearing is not part of the measured opening.
    page.ClearInfo();
    QElapsedTimer timer;
    timer.start();
    page.ShowGuideEvent(service, 2022, 4, 3, 0, 0);
    return timer.nsecsElapsed() / 1e6;
}

void Measure() {
    if (!std::filesystem::exists(kCapture)) {
        FailBench(std::string("capture missing: ") + kCapture);
    }
    guideBenchFolder();
    freshGuideFile();
    EPG_SetInitialised(1);
    dt_set_utc_time(&kCaptureDay);
    dt_set_local_time_offset(kOffsetMinutes, 1);
    for (const CapturedSection &section : readSections(kCapture, kEitPid)) {
        // A smoke run leaves out the other services' events around the
        // service's own: they only fill the guide the queries search.
        if (SmokeRun() && !OfTheService(section)) {
            continue;
        }
        EPG_ProcessEitTable(0, section.bytes.data(), static_cast<uint32_t>(section.bytes.size()));
    }
    const GuideEvent event = EventOfTheNextDay();
    if (event.start == 0) {
        FailBench("no schedule event of service 16657 on 2022-04-03 in the guide");
    }

    EpgProgramsListDataBase cache;
    EpgServiceEntry *service =
        NewEpgServiceEntry(ServiceKey{kOnId, kTsId, kServiceId, 3, 0, 0}, nullptr);
    EpgDayEntry *day = NewEpgDayEntry(2022, 4, 3, 0);
    cache.AppendDay(service->dayList, day);
    // The day needs its list before AppendEvent can be given one. The entry takes its start and
    // duration from the guide, so the page is asked for an event the database has.
    day->eventList = new EpgEventList;
    cache.AppendEvent(day->eventList, NewEpgEventEntry("", 0, event.start, event.duration));
    cache.AppendService(service);

    ChannelDetailedInfoView page;
    // One opening outside the samples shows that the page finds the event, before any time is
    // spent on measuring.
    PageOpening(page, service);
    if (page.NameLabel->text().isEmpty()) {
        FailBench("the page found no event name");
    }
    std::printf("details_open: event at %" PRId64 " (%u s): \"%s\", genre \"%s\"\n", event.start,
                event.duration, qPrintable(page.NameLabel->text()),
                qPrintable(page.TypeLabel->text()));

    const int samples = SmokeRun() ? 3 : 200;
    std::vector<double> pageRounds, directRounds;
    for (int round = 0; round < Rounds(5); ++round) {
        std::vector<double> pageMs, directMs;
        for (int i = 0; i < samples; ++i) {
            // Both ways run in turn within a round, so a change in the machine's speed reaches
            // both.
            pageMs.push_back(PageOpening(page, service));
            directMs.push_back(DirectQueries(event.start));
        }
        // The median keeps a few slow openings from shifting a round's figure.
        pageRounds.push_back(SpreadOf(pageMs).median);
        directRounds.push_back(SpreadOf(directMs).median);
    }
    PrintAgainstBaselineAndFrame("opening a guide event, median per round", "one opening",
                                 "the same EPG_QueryEvents calls", "ShowGuideEvent", directRounds,
                                 pageRounds, "<= 0.5");
}

} // namespace

int main(int argc, char **argv) {
    return RunViewBench(argc, argv, Measure);
}
