// Posting decoder requests without ever blocking the event task.
#include "stick/link/decoder_bridge.h"
#include "runtime/sm_heap.h"
#include "runtime/sm_task.h"

#include <atomic>
#include <cstring>

namespace {

// Posts start, stop and update requests to the decoder task, whose id must be set first. Each
// request carries its own heap copy of the list, which belongs to the queue once the send succeeds
// and is freed here otherwise.
std::atomic<uint32_t> g_decoderTaskId{0};

constexpr int kPosted = 1;
constexpr int kQueueFull = 2;

int PostRequest(uint32_t request, const EsList *list) {
    if (list == nullptr) {
        return -1;
    }
    // The caller's list is a local that is gone before the decoder task may read the message.
    auto *copy = static_cast<EsList *>(SM_Malloc(sizeof(EsList)));
    if (copy == nullptr) {
        return -1;
    }
    std::memcpy(copy, list, sizeof(EsList));
    uint32_t taskId = g_decoderTaskId.load();
    SM_TaskMsg msg{request, copy, sizeof(EsList)};
    int result = SM_SendQueueByTaskid(taskId, &msg);
    if (result == kQueueFull) {
        // The newest request matters most: drop the oldest one waiting.
        SM_TaskMsg oldest{};
        if (SM_PopQueueMsgByTaskid(taskId, &oldest) == 1) {
            // The popped message no longer has a reader, so its copy is freed here.
            SM_Free(oldest.data);
        }
        // Tried once more even when nothing was popped, since the reader may have made room
        // meanwhile.
        result = SM_SendQueueByTaskid(taskId, &msg);
    }
    if (result != kPosted) {
        SM_Free(copy);
        return -1;
    }
    return 0;
}

} // namespace

extern "C" void DecoderPlay_SetTaskId(uint32_t taskId) {
    g_decoderTaskId.store(taskId);
}

extern "C" uint32_t DecoderPlay_GetTaskId(void) {
    return g_decoderTaskId.load();
}

extern "C" int DecoderPlay_PostStart(const EsList *list) {
    return PostRequest(DECODER_START_PLAY, list);
}

extern "C" int DecoderPlay_PostStop(const EsList *list) {
    return PostRequest(DECODER_STOP_PLAY, list);
}

extern "C" int DecoderPlay_PostUpdate(const EsList *list) {
    return PostRequest(DECODER_UPDATE_PLAY, list);
}
