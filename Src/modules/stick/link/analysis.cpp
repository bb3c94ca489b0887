// Scrambling analysis on "Analysis_Task" and the decoder events that start
// it again.
#include "stick/link/analysis.h"
#include "mpegts/ts_packet.h"
#include "runtime/event.h"
#include "runtime/sm_task.h"
#include "runtime/sm_trace.h"
#include "stick/link/decoder_bridge.h"
#include "ts_chunk_msg.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <mutex>

namespace {

// Watches transport stream chunks until each stream of the analysis list counts as clear, and
// turns decoder start, update and stop events into requests posted to the decoder. The event
// callbacks copy the received lists under g_lock; the task's chunks go through
// ANALYSIS_ProcessChunk, which updates the states by PID and then checks whether all are clear. A
// start opens a new round by clearing the done flag, an update does not. ANALYSIS_Init empties the
// lists, so a list received before it is lost.
enum : uint32_t { kClear = 1, kScrambled = 2 };
// More than this many packets of one kind in a chunk decide a stream's state.
constexpr uint32_t kDecidingCount = 5;
constexpr uint32_t kAnalysisAid = 100;
constexpr uint32_t kAnalysisSlots = 50;

// Guards both lists and g_states. The flags below are atomic so that the getters can read them
// without it.
std::mutex g_lock;
EsList g_analysisList;
EsList g_stopList;
// Scrambling state per entry of the analysis list, kept apart from the list
// so that a repeated request still carries the decode flags as received.
uint32_t g_states[ES_LIST_MAX_ENTRIES];
std::atomic<bool> g_done{false};
std::atomic<bool> g_decoderStopped{false};
std::atomic<uint32_t> g_taskId{0};

// Bounds the received count, which is kept as it came, so that loops stay inside entries and
// g_states.
uint32_t EntryCount(const EsList &list) {
    return std::min<uint32_t>(list.count, ES_LIST_MAX_ENTRIES);
}

// Under the lock.
void TakeAnalysisList(const void *payload) {
    std::memcpy(&g_analysisList, payload, sizeof(EsList));
    // Seeds every slot, not just the counted ones. A decodeFlag of 1 equals kClear, so such a
    // stream counts as clear before any packet is seen.
    for (uint32_t i = 0; i < ES_LIST_MAX_ENTRIES; ++i) {
        g_states[i] = g_analysisList.entries[i].decodeFlag;
    }
}

bool FullList(const void *payload, uint32_t length) {
    return payload != nullptr && length >= sizeof(EsList);
}

// Counts the packet for the first listed stream it belongs to; more than
// five of a kind in the chunk decide that stream's state.
void AnalysePacket(const uint8_t *packet, uint32_t &scrambled, uint32_t &clear) {
    if (!tavello::mpegts::HasPayload(packet)) {
        return;
    }
    uint32_t pid = tavello::mpegts::Pid(packet);
    bool isScrambled = tavello::mpegts::ScramblingControl(packet) != 0;
    // Taken per packet, so a new list can arrive between two packets of one chunk.
    std::lock_guard<std::mutex> lock(g_lock);
    for (uint32_t i = 0; i < EntryCount(g_analysisList); ++i) {
        if (g_analysisList.entries[i].pid != pid) {
            continue;
        }
        uint32_t &seen = isScrambled ? scrambled : clear;
        // The bound is passed at the sixth packet: with five counted the state stays as it was.
        // Later packets can still change it, so the last decision stands.
        if (++seen > kDecidingCount) {
            g_states[i] = isScrambled ? kScrambled : kClear;
            return;
        }
    }
}

void FinishChunk() {
    std::lock_guard<std::mutex> lock(g_lock);
    // An empty list gives true here, so the analysis is then done after the first chunk.
    bool allClear = std::all_of(g_states, g_states + EntryCount(g_analysisList),
                                [](uint32_t state) { return state == kClear; });
    // Acts only on the change to done. Later clear chunks leave g_decoderStopped alone, so a stop
    // that follows stays visible until the next start or update.
    if (allClear && !g_done.load()) {
        g_done.store(true);
        g_decoderStopped.store(false);
    }
}

void Analysis_Task(void *) {
    TS_ServeChunks(ANALYSIS_ProcessChunk);
}

// Start and update: take a new analysis list when one came and post it.
void AnalysisRequest(const void *payload, uint32_t length, bool restart,
                     int (*post)(const EsList *)) {
    EsList list;
    {
        std::lock_guard<std::mutex> lock(g_lock);
        if (FullList(payload, length)) {
            TakeAnalysisList(payload);
        }
        // Without a full list in the payload this is the list of an earlier request, which is then
        // posted again. The local copy lets the post run without the lock.
        list = g_analysisList;
    }
    g_decoderStopped.store(false);
    if (restart) {
        // FinishChunk tests and sets the flag under the same lock, so this reset cannot fall
        // between its two steps.
        std::lock_guard<std::mutex> lock(g_lock);
        g_done.store(false);
    }
    post(&list);
}

} // namespace

extern "C" int ANALYSIS_Init(void) {
    sm_trace_l10(TRACE_MOD_ZAPPER, "ANALYSIS_Init() - entry\n");
    {
        std::lock_guard<std::mutex> lock(g_lock);
        g_analysisList = EsList{};
        g_stopList = EsList{};
        std::fill(std::begin(g_states), std::end(g_states), 0u);
    }
    // Created after the lists are emptied, so the task's first chunk meets cleared state.
    g_taskId.store(SM_CreateTask("Analysis_Task", Analysis_Task, nullptr, 0, 0x4000, 0, QUEUE_DROP,
                                 sizeof(TS_ChunkMsg), kAnalysisSlots, 1, kAnalysisAid));
    sm_trace_l10(TRACE_MOD_ZAPPER, "ANALYSIS_Init() - return\n");
    return 0;
}

extern "C" uint32_t ANALYSIS_GetTaskId(void) {
    return g_taskId.load();
}

extern "C" void ANALYSIS_ProcessChunk(const uint8_t *chunk, uint32_t length) {
    if (chunk == nullptr) {
        return;
    }
    // Fresh counters for each chunk: three packets in one and three in the next decide nothing.
    uint32_t scrambled = 0;
    uint32_t clear = 0;
    tavello::mpegts::ForEachPacket(
        chunk, length, [&](const uint8_t *packet) { AnalysePacket(packet, scrambled, clear); });
    FinishChunk();
}

extern "C" int ANALYSIS_IsDone(void) {
    return g_done.load() ? 1 : 0;
}

extern "C" int ANALYSIS_IsDecoderStopped(void) {
    return g_decoderStopped.load() ? 1 : 0;
}

extern "C" void ANALYSIS_OnDecoderStart(uint32_t module, uint32_t eventId, void *, void *payload,
                                        uint32_t length) {
    if (module == EVENT_MODULE_DECODER && eventId == EVENT_SET_DECODER_PLAY_START) {
        AnalysisRequest(payload, length, true, DecoderPlay_PostStart);
    }
}

extern "C" void ANALYSIS_OnDecoderUpdate(uint32_t module, uint32_t eventId, void *, void *payload,
                                         uint32_t length) {
    if (module == EVENT_MODULE_DECODER && eventId == EVENT_SET_DECODER_PLAY_UPDATE) {
        AnalysisRequest(payload, length, false, DecoderPlay_PostUpdate);
    }
}

extern "C" void ANALYSIS_OnDecoderStop(uint32_t module, uint32_t eventId, void *, void *payload,
                                       uint32_t length) {
    if (module != EVENT_MODULE_DECODER || eventId != EVENT_SET_DECODER_PLAY_STOP) {
        return;
    }
    EsList list;
    {
        std::lock_guard<std::mutex> lock(g_lock);
        if (FullList(payload, length)) {
            std::memcpy(&g_stopList, payload, sizeof(EsList));
        }
        list = g_stopList;
    }
    // Set before the request is posted, so it tells that a stop was asked for, not that the
    // decoder has carried it out.
    g_decoderStopped.store(true);
    DecoderPlay_PostStop(&list);
}

extern "C" void ANALYSIS_RegisterDecoderEvents(void) {
    EVENT_RegisterNotifyCallback(ANALYSIS_OnDecoderStop, nullptr, EVENT_MODULE_DECODER,
                                 EVENT_SET_DECODER_PLAY_STOP);
    EVENT_RegisterNotifyCallback(ANALYSIS_OnDecoderStart, nullptr, EVENT_MODULE_DECODER,
                                 EVENT_SET_DECODER_PLAY_START);
    EVENT_RegisterNotifyCallback(ANALYSIS_OnDecoderUpdate, nullptr, EVENT_MODULE_DECODER,
                                 EVENT_SET_DECODER_PLAY_UPDATE);
}
