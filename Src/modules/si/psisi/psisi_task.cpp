// The task "psisi", its queue and the parser of each message type. EIT and
// BAT sections are refused there: the guide takes its EIT sections through
// its own callback and nothing uses the BAT.
#include "si/psisi_task.h"

#include "psisi.h"
#include "psisi_section.h"
#include "runtime/sm.h"

#include <atomic>
#include <cstring>
#include <mutex>

namespace {

constexpr uint32_t kTaskAid = 15;
constexpr uint32_t kQueueSlots = 50;
constexpr uint32_t kStackSize = 0x10000;
constexpr uint32_t kPriority = 0;

std::atomic<uint32_t> g_taskId{0};
std::mutex g_initLock;

using Parser = int (*)(int32_t, const uint8_t *, uint32_t);
// The message type is the index into this array, so the order must follow the type numbers: type 0
// runs ProcessPatTable, type 6 ProcessTdtTable.
constexpr Parser kParsers[] = {ProcessPatTable, ProcessSdtTable, ProcessPmtTable, ProcessNitTable,
                               ProcessEitTable, ProcessBatTable, ProcessTdtTable, ProcessTotTable};

void runParser(const PSISI_TaskMsg &message) {
    if (message.type >= sizeof(kParsers) / sizeof(kParsers[0])) {
        sm_trace_l4(TRACE_MOD_PSISI, "PSISI_task()- recv msg type is %d.\r\n",
                    static_cast<int>(message.type));
        return;
    }
    kParsers[message.type](message.handle, message.section, message.length);
}

void psisiTask(void *) {
    // The task asks for its own id instead of reading g_taskId, which PSISI_Init stores only after
    // SM_CreateTask has returned and the task may already be running.
    const uint32_t taskId = SM_GetCurrentTaskId();
    for (;;) {
        PSISI_TaskMsg message{};
        if (SM_ReceiveQueueByTaskid(taskId, &message, -1) != 1) {
            sm_trace_l4(TRACE_MOD_PSISI, "PSISI_task()- recv msg error\r\n");
            continue;
        }
        runParser(message);
        // The task owns the section copy and frees it even when the type was unknown. A parser
        // must therefore copy whatever it wants to keep.
        SM_Free(message.section);
    }
}

} // namespace

extern "C" {

int ProcessEitTable(int32_t handle, const uint8_t *section, uint32_t length) {
    (void)handle;
    tavello::psisi::refuseArguments("ProcessEitTable", section, length);
    return -1;
}

int ProcessBatTable(int32_t handle, const uint8_t *section, uint32_t length) {
    (void)handle;
    tavello::psisi::refuseArguments("ProcessBatTable", section, length);
    return -1;
}

// The lock keeps two simultaneous callers from both seeing id 0 and creating two tasks. After a
// failure the id stays 0, so a later call can try again.
int PSISI_Init(void) {
    std::lock_guard<std::mutex> guard(g_initLock);
    if (g_taskId.load() != 0) {
        sm_trace_l4(TRACE_MOD_PSISI, "PSISI_Init() have run\r\n");
        return 1;
    }
    const uint32_t taskId =
        SM_CreateTask("psisi", psisiTask, nullptr, 0, kStackSize, kPriority, QUEUE_WAIT,
                      sizeof(PSISI_TaskMsg), kQueueSlots, 1, kTaskAid);
    if (taskId == 0) {
        sm_trace_l4(TRACE_MOD_PSISI, "PSISI_Init()- fail to create task psisi\r\n");
        return -1;
    }
    g_taskId.store(taskId);
    return 0;
}

// The section is copied, so the caller may reuse its buffer at once. Success is 1, the queue's own
// result, not 0.
int PSISI_SendCmd(uint32_t type, int32_t handle, const uint8_t *section, uint32_t length) {
    if (section == nullptr || length == 0) {
        sm_trace_l4(TRACE_MOD_PSISI, "PSISI_SendCmd()- invalid parameters. \r\n");
        return -1;
    }
    auto *copy = static_cast<uint8_t *>(SM_Malloc(length));
    if (copy == nullptr) {
        sm_trace_l4(TRACE_MOD_PSISI, "PSISI_SendCmd()- fail to SM_Malloc( memory. \r\n");
        return -1;
    }
    std::memcpy(copy, section, length);
    const PSISI_TaskMsg message{type, handle, copy, length};
    const int result = SM_SendQueueByTaskid(g_taskId.load(), &message);
    // A message that was not queued leaves the copy here to be freed; a queued one passes it to
    // the task or to PSISI_FreeQueueBuf.
    if (result != 1) {
        SM_Free(copy);
    }
    return result;
}

int PSISI_FreeQueueBuf(void) {
    const uint32_t taskId = g_taskId.load();
    if (taskId == 0) {
        return 0;
    }
    PSISI_TaskMsg message{};
    // Only a pop that returns 1 has delivered a message. Going on after another result could free
    // the previous section again, since message is reused.
    while (SM_IsQueueEmptyByTaskid(taskId) == 0 && SM_PopQueueMsgByTaskid(taskId, &message) == 1) {
        SM_Free(message.section);
    }
    return 0;
}

} // extern "C"
