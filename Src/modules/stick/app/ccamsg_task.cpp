// The task "ccamsg": parses each message handed over by the stick's private
// application and carries out what the parser decided.
#include "ccamsg_parse.h"
#include "ccamsg_store_file.h"
#include "ccamsg_user_interface.h"
#include "stick/app/ccamsg.h"

#include "runtime/event.h"
#include "runtime/sm_heap.h"
#include "runtime/sm_task.h"
#include "runtime/sm_trace.h"

#include <atomic>
#include <cstring>
#include <mutex>

using namespace tavello::ccamsg;

namespace {

constexpr uint32_t kQueueSlots = 50;
constexpr uint32_t kCcaMsgAid = 15;

// A message handed to the task: a heap copy that the task frees.
struct CaMessageChunk {
    uint8_t *data;
    uint32_t length;
};

// Zero until CCAMsg_Init has stored the task's id; CCAMsg_SasDataProc takes zero as "no task yet"
// and refuses the message.
std::atomic<uint32_t> g_taskId{0};

void carryOut(const ParseOutcome &outcome) {
    // Recording the CRC does not depend on the kind: a dropped message is recorded too when the
    // parser asks for it.
    if (outcome.recordCrc) {
        CCAMsg_File_SaveCRC(outcome.crc);
    }
    switch (outcome.kind) {
    case ParseOutcome::Kind::ForceScan:
        EVENT_SendEvent(EVENT_CHANNEL_FORCE_SCAN, nullptr, 0);
        break;
    case ParseOutcome::Kind::Fingerprint:
        notifyUserInterface(outcome.record);
        break;
    case ParseOutcome::Kind::Options:
    case ParseOutcome::Kind::Dropped:
        break;
    }
}

// The option block lives on this task and starts from its defaults.
void CCAMsg_Task(void *) {
    // Declared outside the loop so that the same block is handed to the parser for each message.
    OptionBlock options = defaultOptionBlock();
    const uint32_t self = SM_GetCurrentTaskId();
    for (;;) {
        CaMessageChunk chunk{};
        if (SM_ReceiveQueueByTaskid(self, &chunk, -1) != 1) {
            continue;
        }
        carryOut(CCAMsg_Parse(chunk.data, chunk.length, options));
        // Freed only after carryOut has returned, so the bytes stay valid through parsing and the
        // user interface's callback.
        SM_Free(chunk.data);
    }
}

void CCAMsg_File_Init() {
    bool newNormal = false;
    if (initStoreFile(&newNormal) == 0 && newNormal) {
        notifyMailState(true);
    }
}

} // namespace

extern "C" {

int CCAMsg_Init(void) {
    static std::once_flag once;
    std::call_once(once, [] {
        // The store is checked, and replaced if need be, before the task exists, so no message can
        // reach it earlier. A concurrent second caller waits in call_once until both steps are
        // done.
        CCAMsg_File_Init();
        g_taskId.store(SM_CreateTask("ccamsg", CCAMsg_Task, nullptr, 0, 0, 0, QUEUE_WAIT,
                                     sizeof(CaMessageChunk), kQueueSlots, 1, kCcaMsgAid));
    });
    return 0;
}

// Copies the message, so the caller may reuse its buffer on return. Once the post succeeds the
// task owns the copy; if there is no task or the post fails, it is freed here.
int CCAMsg_SasDataProc(const uint8_t *message, uint32_t length) {
    if (message == nullptr || length == 0) {
        return -1;
    }
    CaMessageChunk chunk{static_cast<uint8_t *>(SM_Malloc(length)), length};
    if (chunk.data == nullptr) {
        sm_trace_l4(TRACE_MOD_CAMSG, "%s fail to SM_Malloc( memory. \r\n", __func__);
        return -1;
    }
    std::memcpy(chunk.data, message, length);
    const uint32_t taskId = g_taskId.load();
    if (taskId == 0 || SM_SendQueueByTaskid(taskId, &chunk) != 1) {
        sm_trace_l4(TRACE_MOD_CAMSG, "%s send CCAMsg to task failed. \r\n", __func__);
        SM_Free(chunk.data);
        return -1;
    }
    return 0;
}

} // extern "C"
