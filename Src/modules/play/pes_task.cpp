// The task "pes": every packet a PES filter delivers is copied on the
// demultiplexer's thread and handed to the caption module here.
#include "pes_filter.h"

#include "pes_slots.h"
#include "play/caption_glue.h"
#include "runtime/sm.h"

#include <atomic>
#include <cstring>
#include <mutex>

namespace tavello::play {
namespace {

constexpr uint32_t kStackSize = 0x10000;
constexpr uint32_t kPriority = 81;
constexpr uint32_t kQueueSlots = 50;
constexpr uint32_t kTaskAid = 15;
// A PES packet begins with the bytes 00 00 01, which puts the stream id in the fourth byte.
constexpr uint32_t kStreamIdOffset = 3;

// The task's message; the copy belongs to the task once the message is
// queued.
struct PesMessage {
    uint32_t dataType;
    int32_t handle;
    uint8_t *data;
    uint32_t length; // up to 65,541 bytes: a PES packet of the largest size
};

// Serialises PES_Init, so two first calls can't both create the slots and the task.
std::mutex g_initLock;
// Written under g_initLock but read without it on the demultiplexer's thread, hence atomic. 0
// means the task does not exist yet.
std::atomic<uint32_t> g_taskId{0};

// Expects data and a length above 0, which ReceivePesCallback has checked. When the queue refuses
// the message the copy is freed here; otherwise PES_task frees it.
int PES_SendCmd(uint32_t dataType, int32_t handle, const uint8_t *data, uint32_t length) {
    auto *copy = static_cast<uint8_t *>(SM_Malloc(length));
    if (copy == nullptr) {
        sm_trace_l4(kPesTraceModule, "PES_SendCmd()- fail to SM_Malloc( memory. \r\n");
        return -1;
    }
    std::memcpy(copy, data, length);
    PesMessage message{dataType, handle, copy, length};
    if (SM_SendQueueByTaskid(g_taskId, &message) != 1) {
        SM_Free(copy);
        return -1;
    }
    return 0;
}

// Both caption types take the same path and differ only in the trace. The packet is freed as soon
// as this returns, so nothing called from here may keep the pointer.
void HandOn(const PesMessage &message) {
    unsigned streamId = message.length > kStreamIdOffset ? message.data[kStreamIdOffset] : 0;
    switch (message.dataType) {
    case PES_TYPE_DVB_SUBTITLE:
        sm_trace_l8(kPesTraceModule, "PES_task receive subtitle pes, stream_id=0x%x\r\n", streamId);
        ST_FeedPes(message.data, message.length);
        break;
    case PES_TYPE_TELETEXT:
        sm_trace_l8(kPesTraceModule, "PES_task receive teletext pes, stream_id=0x%x\r\n", streamId);
        ST_FeedPes(message.data, message.length);
        break;
    default:
        sm_trace_l8(kPesTraceModule, "PES_task()- recv msg type is %d.\r\n",
                    static_cast<int>(message.dataType));
        break;
    }
}

} // namespace
} // namespace tavello::play

extern "C" {

using namespace tavello::play;

int PES_Init(void) {
    std::lock_guard<std::mutex> lock(g_initLock);
    if (g_taskId != 0) {
        sm_trace_l4(kPesTraceModule, "PES_Init() have run\r\n");
        return 1;
    }
    // The locks must exist before the task id is stored, because a nonzero id is what tells later
    // calls that everything is ready.
    if (!CreatePesSlots()) {
        return -1;
    }
    g_taskId = SM_CreateTask("pes", PES_task, nullptr, 0, kStackSize, kPriority, QUEUE_WAIT,
                             sizeof(PesMessage), kQueueSlots, 1, kTaskAid);
    if (g_taskId == 0) {
        return -1;
    }
    sm_trace_l10(kPesTraceModule, "PES_Init() - return\r\n");
    return 0;
}

int ReceivePesCallback(int32_t handle, const uint8_t *data, uint32_t length) {
    if (handle == DEMUX_INVALID_HANDLE || data == nullptr || length == 0) {
        sm_trace_l4(kPesTraceModule, "ReceivePesCallback()- invalid parameters. \r\n");
        return -1;
    }
    // The lock is held just long enough to read the type. Copying a packet of up to 65,541 bytes
    // happens after the release, so it doesn't hold up a start or stop of the slot.
    PesInfo *info = PES_PesInfoGetAndLockByHandle(handle);
    if (info == nullptr) {
        return 0; // its PID was closed meanwhile
    }
    uint32_t dataType = info->dataType;
    PES_PesInfoUnlock(info);
    // Type 0, the value after a reset, is not queued. A packet that can't be queued is dropped and
    // the result is still 0.
    if (dataType >= PES_TYPE_DVB_SUBTITLE && dataType <= PES_TYPE_OTHER) {
        PES_SendCmd(dataType, handle, data, length);
    }
    return 0;
}

void PES_task(void * /*arg*/) {
    sm_trace_l8(kPesTraceModule, "PES_task start\r\n");
    for (;;) {
        PesMessage message{};
        // The task asks for its own id instead of reading g_taskId, because it may already run
        // before PES_Init has stored the id that SM_CreateTask returns.
        if (SM_ReceiveQueueByTaskid(SM_GetCurrentTaskId(), &message, SM_WAIT_FOREVER) != 1) {
            sm_trace_l4(kPesTraceModule, "PES_task()- recv msg error\r\n");
            continue;
        }
        HandOn(message);
        // Frees the copy for every type, including those HandOn only traces.
        SM_Free(message.data);
    }
}

} // extern "C"
