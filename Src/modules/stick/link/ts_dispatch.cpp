// The TS fan-out on the reader thread and the task "Demux_Task" that cuts
// its chunks into packets for the demultiplexer.
#include "stick/link/ts_dispatch.h"

#include "mpegts/ts_packet.h"
#include "runtime/sm_heap.h"
#include "runtime/sm_task.h"
#include "stick/link/analysis.h"
#include "stick/link/demux.h"
#include "stick/link/ts_chunk_ring.h"
#include "stick/link/usb_link.h"
#include "ts_chunk_msg.h"

#include <algorithm>
#include <atomic>
#include <cstring>

namespace {

constexpr uint32_t kDemuxAid = 100;
constexpr uint32_t kDemuxSlots = 50;

std::atomic<uint32_t> g_demuxTaskId{0};
std::atomic<uint64_t> g_demuxBytes{0};
std::atomic<uint64_t> g_demuxChunks{0};
std::atomic<uint64_t> g_demuxDrops{0};
std::atomic<uint64_t> g_analysisCopies{0};

// Runs on the demultiplexer task. The byte count takes the chunk's full length, whatever the
// packet walk makes of it.
void FilterChunk(const uint8_t *chunk, uint32_t length) {
    tavello::mpegts::ForEachPacket(chunk, length, [](const uint8_t *packet) {
        Demux_ProcessPacket(tavello::mpegts::kPacketSize, packet);
    });
    g_demuxBytes.fetch_add(length, std::memory_order_relaxed);
    g_demuxChunks.fetch_add(1, std::memory_order_relaxed);
}

void Demux_Task(void *) {
    TS_ServeChunks(FilterChunk);
}

} // namespace

// The callback goes in first, so chunks may arrive from the reader thread before the rest is done;
// until DemuxTaskStart stores a task id, the demultiplexer's copies are refused and counted as
// drops.
extern "C" int TS_DispatchInit(void) {
    Ucam_SetTsCallback(TS_DispatchChunk);
    TsDataSourceSetHook(TS_ChunkRingGet);
    ANALYSIS_Init();
    Demux_Init();
    return 1;
}

extern "C" int DemuxTaskStart(void) {
    g_demuxTaskId.store(SM_CreateTask("Demux_Task", Demux_Task, nullptr, 0, 0x4000, 0, QUEUE_DROP,
                                      sizeof(TS_ChunkMsg), kDemuxSlots, 1, kDemuxAid));
    return 0;
}

// Runs on the thread that reads the stick, with a buffer that is reused after return, so
// everything kept from the chunk has to be copied here. An empty read ends at the first check and
// touches no counter.
extern "C" void TS_DispatchChunk(const uint8_t *chunk, uint32_t length) {
    if (chunk == nullptr || length == 0) {
        return;
    }
    // Bytes past kMaxChunk are cut off for all three consumers alike.
    length = std::min(length, tavello::mpegts::kMaxChunk);
    TS_ChunkRingPut(chunk, length);
    if (TS_PostChunkCopy(g_demuxTaskId.load(), chunk, length) != 1) {
        g_demuxDrops.fetch_add(1, std::memory_order_relaxed);
    }
    if (!ANALYSIS_IsDone()) {
        // The post returns 1 or 0, so the sum counts just the copies that were queued; a failed
        // one is not counted as a drop.
        g_analysisCopies.fetch_add(TS_PostChunkCopy(ANALYSIS_GetTaskId(), chunk, length),
                                   std::memory_order_relaxed);
    }
}

// The counters are loaded one after another while the tasks keep adding, so the four values need
// not belong to the same moment.
extern "C" void TS_GetDispatchStats(TS_DispatchStats *stats) {
    if (stats != nullptr) {
        *stats = {g_demuxBytes.load(), g_demuxChunks.load(), g_demuxDrops.load(),
                  g_analysisCopies.load()};
    }
}

// Moving chunk copies to the tasks that consume them.
extern "C" int TS_PostChunkCopy(uint32_t taskId, const uint8_t *chunk, uint32_t length) {
    // Task id 0 means the consumer has not been started.
    if (taskId == 0 || chunk == nullptr) {
        return 0;
    }
    TS_ChunkMsg msg{static_cast<uint8_t *>(SM_Malloc(length)), length};
    if (msg.data == nullptr) {
        return 0;
    }
    std::memcpy(msg.data, chunk, length);
    // Only the pointer and length travel through the queue. Once the send succeeds the receiving
    // task owns the block and frees it in TS_ServeChunks; after a failed send nobody else has it,
    // so it is freed here.
    if (SM_SendQueueByTaskid(taskId, &msg) != 1) {
        SM_Free(msg.data);
        return 0;
    }
    return 1;
}

// Never returns, and must run on the task whose queue is to be served. The handler borrows the
// data for the length of its call and may not keep the pointer.
extern "C" void TS_ServeChunks(TS_ChunkHandler handler) {
    uint32_t self = SM_GetCurrentTaskId();
    for (;;) {
        TS_ChunkMsg msg{};
        if (SM_ReceiveQueueByTaskid(self, &msg, -1) != 1) {
            continue;
        }
        handler(msg.data, msg.length);
        SM_Free(msg.data);
    }
}
