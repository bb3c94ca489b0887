// Moving chunk copies to the tasks that consume them.
#include "ts_chunk_msg.h"
#include "runtime/sm_heap.h"
#include "runtime/sm_task.h"

#include <cstring>

// Carries chunks to a task as heap copies: TS_PostChunkCopy queues one, and TS_ServeChunks,
// running on the receiving task, takes them off one by one.
extern "C" int TS_PostChunkCopy(uint32_t taskId, const uint8_t *chunk, uint32_t length) {
    if (taskId == 0 || chunk == nullptr) {
        return 0;
    }
    TS_ChunkMsg msg{static_cast<uint8_t *>(SM_Malloc(length)), length};
    if (msg.data == nullptr) {
        return 0;
    }
    std::memcpy(msg.data, chunk, length);
    if (SM_SendQueueByTaskid(taskId, &msg) != 1) {
        SM_Free(msg.data);
        return 0;
    }
    return 1;
}

extern "C" void TS_ServeChunks(TS_ChunkHandler handler) {
    uint32_t self = SM_GetCurrentTaskId();
    for (;;) {
        TS_ChunkMsg msg{};
        if (SM_ReceiveQueueByTaskid(self, &msg, -1) != 1) {
            continue;
        }
        // The copy is freed as soon as the handler returns, so a handler that needs the bytes
        // longer must copy them.
        handler(msg.data, msg.length);
        SM_Free(msg.data);
    }
}
