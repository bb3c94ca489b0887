// The queue of PMTs that the scan and the SI version monitor collect after
// a PAT: part of the PSI/SI context, under the context lock. Filters are
// started without that lock, since starting takes slot locks.
#include "psisi_context_internal.h"
#include "psisi_pat_result.h"
#include "psisi_table_slots.h"
#include "psisi_tables.h"
#include "runtime/sm_bytes.h"
#include "runtime/sm_trace.h"

#include <algorithm>
#include <new>
#include <vector>

using namespace tavello::psisi;

namespace {

constexpr uint32_t kStartedAtOnce = 16;
constexpr uint32_t kCountOffset = 5;

struct PmtEntry {
    uint16_t programNumber;
    uint16_t pid;
};

// Never destroyed: the PSI/SI task may still use it while the process ends.
std::vector<PmtEntry> &g_queue = *new std::vector<PmtEntry>;
size_t g_started = 0;
// Counts the queues, so that an entry goes back only into its own.
uint64_t g_generation = 0;

struct TakenEntry {
    PmtEntry entry;
    size_t index;
    uint64_t generation;
};

// Takes the next entry to start, if any, and counts it as started.
bool takeNext(TakenEntry *taken) {
    std::lock_guard<std::mutex> guard(contextLock());
    if (g_started >= g_queue.size()) {
        return false;
    }
    *taken = TakenEntry{g_queue[g_started], g_started, g_generation};
    ++g_started;
    return true;
}

// The entry is the next to start again, unless the queue has moved on.
void putBack(const TakenEntry &taken) {
    std::lock_guard<std::mutex> guard(contextLock());
    if (taken.generation == g_generation && g_started == taken.index + 1) {
        g_started = taken.index;
    }
}

// Whether a PMT table of the queue is open: its close starts the next one.
bool queuedPmtOpen() {
    std::vector<uint16_t> pids;
    {
        std::lock_guard<std::mutex> guard(contextLock());
        for (size_t i = 0; i < g_started; ++i) {
            pids.push_back(g_queue[i].pid);
        }
    }
    bool open = false;
    forEachSlotInUse([&](LockedSlot &slot) {
        open = open || (slot->state.tableId == PSISI_TID_PMT &&
                        std::find(pids.begin(), pids.end(), slot->pid) != pids.end());
    });
    return open;
}

// The entries of a PAT result message; empty when it announces none or
// more than it holds.
std::vector<PmtEntry> entriesOf(const uint8_t *message, uint32_t length) {
    std::vector<PmtEntry> entries;
    const uint32_t count =
        length >= kPatResultHeaderBytes ? SM_ReadU16BE(message + kCountOffset) : 0;
    if (count == 0 || count * kPatEntryBytes + kPatResultHeaderBytes > length) {
        return entries;
    }
    entries.resize(count);
    for (uint32_t i = 0; i < count; ++i) {
        const uint8_t *entry = message + kPatResultHeaderBytes + i * kPatEntryBytes;
        entries[i] = PmtEntry{SM_ReadU16BE(entry), SM_ReadU16BE(entry + 2)};
    }
    return entries;
}

// Starts the next queued PMT; false when none was started. A PMT whose
// table cannot be opened (no free slot or timer) waits in the queue while
// a PMT table of the queue is open, whose close starts the next one. With
// none open no close would come: the PMT counts as timed out and the next
// one is tried, so that the wait ends. Nothing is posted for it: the
// caller is the task that waits for the PMTs, and a post to its own full
// queue would wait for ever.
bool startNext() {
    TakenEntry taken{};
    while (takeNext(&taken)) {
        if (PSISI_StartPmtFilter(taken.entry.pid, taken.entry.programNumber) == 0) {
            return true;
        }
        if (queuedPmtOpen()) {
            putBack(taken);
            return false;
        }
    }
    return false;
}

} // namespace

extern "C" {

int SavePmtPidInfo(const uint8_t *patResult, uint32_t length) {
    if (patResult == nullptr || length < 4) {
        sm_trace_l4(TRACE_MOD_PSISI, "SavePmtPidInfo()- invalid parameters. \r\n");
        return -1;
    }
    try {
        // A PAT without programs replaces the queue too: what is left in it
        // belongs to the stream of an earlier PAT, whose PMTs this stream
        // need not carry.
        std::vector<PmtEntry> entries = entriesOf(patResult, length);
        std::lock_guard<std::mutex> guard(contextLock());
        g_queue.swap(entries);
        g_started = 0;
        ++g_generation;
    } catch (const std::bad_alloc &) {
        sm_trace_l4(TRACE_MOD_PSISI, "SavePmtPidInfo()- fail to allocate memory. \r\n");
        return -1;
    }
    uint32_t started = 0;
    while (started < kStartedAtOnce && startNext()) {
        ++started;
    }
    return 0;
}

int PSISI_StartNextPmtFilter(void) {
    startNext();
    return 0;
}

int PSISI_IsAllPmtReceived(void) {
    {
        std::lock_guard<std::mutex> guard(contextLock());
        if (g_started < g_queue.size()) {
            return 0;
        }
    }
    return PSISI_IsFinishPmtFilter();
}

int PSISI_FreePmtPidInfo(void) {
    std::lock_guard<std::mutex> guard(contextLock());
    std::vector<PmtEntry>().swap(g_queue);
    g_started = 0;
    ++g_generation;
    return 0;
}

} // extern "C"
