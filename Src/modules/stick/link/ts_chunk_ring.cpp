// The TS chunk ring: one lock around the indexes and a counting semaphore
// that lets the reader of the ring sleep; and the source filter's read hook.
#include "stick/link/ts_chunk_ring.h"
#include "runtime/sm_heap.h"
#include "runtime/sm_semaphore.h"

#include <atomic>
#include <cstring>
#include <mutex>

namespace {

// Queues heap copies of chunks between a writer that makes room by dropping and a reader that
// sleeps until something is stored. TS_ChunkRingPut copies and signals; TS_ChunkRingGet waits,
// copies the oldest chunk out and frees it. Entries from g_read up to g_write own their data, and
// equal indexes mean empty. TsDataSourceRead only forwards to the installed hook.
struct Entry {
    uint8_t *data;
    uint32_t length;
};

std::mutex g_lock;
Entry g_entries[TS_CHUNK_RING_ENTRIES];
uint32_t g_read;
uint32_t g_write;
std::atomic<uint32_t> g_flushes{0};

// Released once for each stored chunk that did not push out an older one.
SM_SEM ChunkCount() {
    static SM_SEM count = [] {
        SM_SEM sem = nullptr;
        SM_CreateSemaphore(&sem, "TsChunkCount", 0);
        return sem;
    }();
    return count;
}

uint32_t Next(uint32_t index) {
    return (index + 1) % TS_CHUNK_RING_ENTRIES;
}

} // namespace

extern "C" void TS_ChunkRingPut(const uint8_t *chunk, uint32_t length) {
    if (chunk == nullptr) {
        return;
    }
    if (length > TS_CHUNK_MAX_BYTES) {
        length = TS_CHUNK_MAX_BYTES;
    }
    uint8_t *copy = static_cast<uint8_t *>(SM_Malloc(length));
    if (copy == nullptr) {
        return;
    }
    std::memcpy(copy, chunk, length);
    bool pushedOut = false;
    {
        std::lock_guard<std::mutex> lock(g_lock);
        // One slot stays unused so that full and empty differ: with g_read 0 and g_write 2999,
        // Next gives 0, so the ring is full at 2999 chunks.
        if (Next(g_write) == g_read) {
            SM_Free(g_entries[g_read].data);
            g_read = Next(g_read);
            pushedOut = true;
        }
        g_entries[g_write] = {copy, length};
        g_write = Next(g_write);
    }
    // Dropping one chunk and adding one leaves the number stored unchanged, so another signal
    // would wake a get for nothing.
    if (!pushedOut) {
        SM_SignalSemaphore(ChunkCount());
    }
}

extern "C" int TS_ChunkRingGet(uint32_t *length, uint8_t *buffer) {
    if (length == nullptr || buffer == nullptr) {
        return -1;
    }
    // The wait comes before the lock; held the other way round, the lock would keep out the put
    // being waited for.
    SM_WaitSemaphore(ChunkCount(), SM_WAIT_FOREVER);
    std::lock_guard<std::mutex> lock(g_lock);
    *length = 0;
    // A flush leaves the semaphore's count alone: after 5 unread chunks are flushed, 5 waits can
    // still pass and find nothing here.
    if (g_read == g_write) {
        return -1;
    }
    Entry &oldest = g_entries[g_read];
    const uint32_t stored = oldest.length < TS_CHUNK_MAX_BYTES ? oldest.length : TS_CHUNK_MAX_BYTES;
    std::memcpy(buffer, oldest.data, stored);
    *length = stored;
    SM_Free(oldest.data);
    oldest = {};
    g_read = Next(g_read);
    return 0;
}

extern "C" void TS_ChunkRingFlush(void) {
    std::lock_guard<std::mutex> lock(g_lock);
    g_flushes.fetch_add(1);
    for (; g_read != g_write; g_read = Next(g_read)) {
        SM_Free(g_entries[g_read].data);
        g_entries[g_read] = {};
    }
}

extern "C" uint32_t TS_ChunkRingFlushCount(void) {
    return g_flushes.load();
}

namespace {
std::atomic<TsDataHook> g_hook{nullptr};
} // namespace

extern "C" int TsDataSourceSetHook(TsDataHook hook) {
    if (hook == nullptr) {
        return -1;
    }
    g_hook.store(hook);
    return 0;
}

extern "C" int TsDataSourceRead(uint32_t *length, uint8_t *buffer) {
    TsDataHook hook = g_hook.load();
    if (hook != nullptr) {
        return hook(length, buffer);
    }
    if (length != nullptr) {
        *length = 0;
    }
    return -1;
}
