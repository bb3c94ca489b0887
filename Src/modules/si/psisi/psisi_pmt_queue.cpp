// The queue of PMTs that the scan and the SI version monitor collect after
// a PAT: part of the PSI/SI context, under the context lock. Filters are
// started without that lock, since starting takes slot locks.
#include "psisi_context_internal.h"
#include "psisi_pat_result.h"
#include "psisi_reports.h"
#include "psisi_tables.h"
#include "runtime/sm_bytes.h"
#include "runtime/sm_trace.h"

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

// Takes the next entry to start, if any, and counts it as started.
bool takeNext(PmtEntry *entry) {
    std::lock_guard<std::mutex> guard(contextLock());
    if (g_started >= g_queue.size()) {
        return false;
    }
    *entry = g_queue[g_started++];
    return true;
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

// Starts the next queued PMT; false when none is left. A PMT that cannot be
// started is reported as timed out, as no time-out would ever come for it.
bool startNext() {
    PmtEntry entry{};
    if (!takeNext(&entry)) {
        return false;
    }
    if (PSISI_StartPmtFilter(entry.pid, entry.programNumber) != 0) {
        sendTableTimeout(entry.pid, PSISI_TID_PMT);
    }
    return true;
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
    return 0;
}

} // extern "C"
