/*
 * Prints one service's guide in two parts: the present and following events in order of start
 * time, then the number of scheduled events on each of seven days. Both parts use the same
 * short-event query on different tables, take what they need from the rows into their own strings
 * or counters, and free the result before printing.
 */
#include "rx_guide.h"

#include "rx_console.h"

#include "si/epg_query.h"
#include "si/epg_time.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

namespace tavello::rx {

namespace {

constexpr uint32_t kSecondsPerDay = 86400;
constexpr uint32_t kGuideDays = 7;

// The short events of the service in one table; the caller frees the result.
int queryShortEvents(uint32_t table, uint16_t serviceId, EPG_OutputEvent *output) {
    // The pair holds only a pointer to this text, so the string must live until the query returns.
    const std::string id = std::to_string(serviceId);
    DB_FieldPair pair{"service_id", id.c_str(), 0};
    EPG_QueryCondition condition{EPG_CONDITION_PAIRS, 0, 1, &pair};
    const EPG_EventQuery query{table, EPG_RESULT_SHORT_EVENT, 0, &condition};
    return EPG_QueryEvents(&query, output);
}

template <typename Visit> void forEachEvent(const EPG_OutputEvent &output, Visit visit) {
    if (output.m_dwBlockCount == 0 || output.m_pstBlocks == nullptr) {
        return;
    }
    const EPG_EventResults_t &block = output.m_pstBlocks[0];
    const auto *rows = static_cast<const EPG_SingleEvent_t *>(block.m_pRows);
    for (uint32_t i = 0; rows != nullptr && i < block.m_dwRowCount; ++i) {
        visit(rows[i]);
    }
}

std::string eventName(const EPG_SingleEvent_t &event) {
    if (event.m_dwItemKind != EPG_ITEM_SHORT_EVENT || event.m_pItem == nullptr) {
        return {};
    }
    const auto *text = static_cast<const EPG_ShortEvent_t *>(event.m_pItem);
    // The name is taken by its stored length and does not rely on a terminator.
    return std::string(text->m_acEventName, text->m_bEventNameLen);
}

// The rows come in the order they were stored, which is the order the two
// sections happened to arrive in: the earlier event is the present one.
void printPresentFollowing(uint32_t index, uint16_t serviceId) {
    EPG_OutputEvent output{};
    queryShortEvents(EPG_TABLE_PRESENT_FOLLOWING, serviceId, &output);
    std::vector<std::pair<uint64_t, std::string>> lines;
    forEachEvent(output, [&](const EPG_SingleEvent_t &event) {
        char line[400];
        std::snprintf(line, sizeof line, "start %llu duration %u \"%s\"",
                      static_cast<unsigned long long>(event.m_qwStartTime), event.m_dwDuration,
                      eventName(event).c_str());
        // The line becomes a string of its own here because the rows are freed before anything is
        // printed.
        lines.emplace_back(event.m_qwStartTime, line);
    });
    EPG_FreeOutputEvent(&output);
    std::stable_sort(lines.begin(), lines.end(),
                     [](const auto &a, const auto &b) { return a.first < b.first; });
    for (const auto &line : lines) {
        printLine("guide %u now/next %s", index, line.second.c_str());
    }
}

void printScheduleDays(uint32_t index, uint16_t serviceId) {
    EPG_OutputEvent output{};
    queryShortEvents(EPG_TABLE_SCHEDULE, serviceId, &output);
    // Whole division cuts the time to the start of its day: 1709669400 / 86400 is 19787, and times
    // 86400 that is 1709596800, which is 20 hours and 10 minutes earlier.
    const uint64_t today = EPG_GetCurrentTime() / kSecondsPerDay * kSecondsPerDay;
    uint32_t perDay[kGuideDays] = {};
    forEachEvent(output, [&](const EPG_SingleEvent_t &event) {
        // Events that began before today are not counted; the test also keeps the unsigned
        // subtraction from wrapping.
        if (event.m_qwStartTime >= today) {
            const uint64_t day = (event.m_qwStartTime - today) / kSecondsPerDay;
            // A day past the window adds 0 to the first slot, which keeps the index in range: day
            // 8 becomes perDay[0] += 0.
            perDay[day < kGuideDays ? day : 0] += day < kGuideDays ? 1 : 0;
        }
    });
    EPG_FreeOutputEvent(&output);
    for (uint32_t day = 0; day < kGuideDays; ++day) {
        printLine("guide %u day %u events %u", index, day, perDay[day]);
    }
}

} // namespace

void printGuide(uint32_t index, const dvb_service_t &service) {
    printPresentFollowing(index, service.m_stService.m_dwServiceId);
    printScheduleDays(index, service.m_stService.m_dwServiceId);
}

} // namespace tavello::rx
