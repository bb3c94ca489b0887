/*
 * Takes the place of the two guide queries at link time and notes what each call asks. A call
 * waits for the set delay, is packed into a byte string for the recorder unless its query is null,
 * and then goes on to the real query, whose result is returned unchanged. Tests unpack the bytes
 * with the reader here, so writer and reader must keep to the same layout.
 */
#include "guide_query_wraps.h"

#include "si/epg_query.h"

#include <atomic>
#include <chrono>
#include <thread>

namespace tavello::test {
namespace {

std::atomic<int> g_delayMs{0};

void Record(uint32_t kind, uint32_t matchMode, const EPG_QueryCondition *condition) {
    std::vector<uint8_t> data{static_cast<uint8_t>(matchMode)};
    for (uint32_t i = 0; condition != nullptr && i < condition->m_dwPairCount; ++i) {
        const DB_FieldPair &pair = condition->m_pstPairs[i];
        for (const char *text : {pair.m_pcColumn, pair.m_pcValue}) {
            for (const char *c = text; c != nullptr && *c != '\0'; ++c) {
                data.push_back(static_cast<uint8_t>(*c));
            }
            // A null column or value still leaves its zero byte, so columns and values keep
            // alternating.
            data.push_back(0);
        }
    }
    GuideQueries().record(kind, data.data(), data.size());
}

void Delay() {
    if (const int ms = g_delayMs.load()) {
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    }
}

} // namespace

CallRecorder &GuideQueries() {
    static CallRecorder &recorder = lastingRecorder();
    return recorder;
}

QueryCall ReadQueryCall(const RecordedCall &call) {
    QueryCall read{call.value, call.data.empty() ? 0u : call.data[0], {}};
    std::vector<std::string> texts(1);
    for (size_t i = 1; i < call.data.size(); ++i) {
        if (call.data[i] == 0) {
            texts.emplace_back();
        } else {
            texts.back().push_back(static_cast<char>(call.data[i]));
        }
    }
    // Each zero byte opens a new text, so the last text is the empty rest after the final zero: *,
    // 0, *, 0 gives "*", "*" and "", and the loop stops after one pair.
    for (size_t i = 0; i + 1 < texts.size(); i += 2) {
        read.pairs.emplace_back(texts[i], texts[i + 1]);
    }
    return read;
}

void SetQueryDelayMs(int milliseconds) {
    g_delayMs = milliseconds;
}

} // namespace tavello::test

extern "C" {

int __real_EPG_QueryEvents(const EPG_EventQuery *query, EPG_OutputEvent *output);
int __real_EPG_QueryServices(const EPG_ServiceQuery *query, EPG_OutputService *output);

int __wrap_EPG_QueryEvents(const EPG_EventQuery *query, EPG_OutputEvent *output) {
    tavello::test::Delay();
    if (query != nullptr) {
        tavello::test::Record(tavello::test::EventQueryOf(query->m_dwTable, query->m_dwResultMask),
                              query->m_dwMatchMode, query->m_pstCondition);
    }
    return __real_EPG_QueryEvents(query, output);
}

int __wrap_EPG_QueryServices(const EPG_ServiceQuery *query, EPG_OutputService *output) {
    tavello::test::Delay();
    if (query != nullptr) {
        tavello::test::Record(tavello::test::kServiceQuery, query->m_dwMatchMode,
                              query->m_pstCondition);
    }
    return __real_EPG_QueryServices(query, output);
}

} // extern "C"
