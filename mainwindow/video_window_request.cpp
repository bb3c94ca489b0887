/*
 * Copies the handle into a heap block and queues it for the play-control task; after a successful
 * post the block belongs to the receiver, so it must not be touched here.
 */
#include "video_window_request.h"

#include "graph/graph_api.h"
#include "runtime/sm_heap.h"
#include "runtime/sm_task.h"

#include <cstring>

bool PostVideoWindowRequest(uint32_t command, WId handle) {
    void *block = SM_Malloc(sizeof(WId));
    if (block == nullptr) {
        return false;
    }
    std::memcpy(block, &handle, sizeof(WId));
    SM_TaskMsg message{command, block, static_cast<uint32_t>(sizeof(WId))};
    if (SM_SendQueueByTaskid(PlayControl_GetTaskId(), &message) != 1) {
        SM_Free(block);
        return false;
    }
    return true;
}
