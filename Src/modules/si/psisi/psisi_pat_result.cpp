/*
 * Gathers PAT entries one by one in a big-endian buffer and hands out a copy of it with the header
 * filled in. Taking the result empties the collection, so the next append starts at the first
 * entry again. Each function takes the context lock itself, so no caller may hold it already.
 */
#include "psisi_pat_result.h"

#include "psisi_context_internal.h"
#include "runtime/sm_bytes.h"

#include <cstring>

namespace tavello::psisi {
namespace {

constexpr uint32_t kVersionOffset = 4;
constexpr uint32_t kCountOffset = 5;

PatResult g_collected{};

} // namespace

void appendPatEntry(uint16_t programNumber, uint16_t pmtPid) {
    std::lock_guard<std::mutex> guard(contextLock());
    // 1999 entries end at byte 7 + 1999 * 4 = 8003, inside the 8006 of the buffer.
    if (g_collected.count >= kPatResultMaxEntries) {
        return;
    }
    uint8_t *entry = g_collected.bytes + kPatResultHeaderBytes + g_collected.count * kPatEntryBytes;
    SM_WriteU16BE(entry, programNumber);
    SM_WriteU16BE(entry + 2, pmtPid);
    ++g_collected.count;
}

void takePatResult(uint8_t version, PatResult *result) {
    std::lock_guard<std::mutex> guard(contextLock());
    std::memset(g_collected.bytes, 0, kPatResultHeaderBytes);
    g_collected.bytes[kVersionOffset] = version;
    SM_WriteU16BE(g_collected.bytes + kCountOffset, g_collected.count);
    *result = g_collected;
    g_collected.count = 0;
}

void forgetPatEntries() {
    std::lock_guard<std::mutex> guard(contextLock());
    g_collected.count = 0;
}

} // namespace tavello::psisi
