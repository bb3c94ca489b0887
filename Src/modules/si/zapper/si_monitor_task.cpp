// The task "Monitorpsisi" and its queue.
#include "si/si_monitor.h"

#include "si_monitor_machine.h"

#include "runtime/sm.h"
#include "runtime/sm_task_post.h"

#include <atomic>
#include <mutex>

namespace {

constexpr uint32_t kStackSize = 0x10000;
constexpr uint32_t kPriority = 0;
constexpr uint32_t kQueueSlots = 50;
constexpr uint32_t kTaskAid = 15;

std::atomic<uint32_t> g_taskId{0};
std::mutex g_initLock;

// Only the low 16 bits are compared, so a result counts as one whatever the upper half of its
// command holds.
bool isResult(uint32_t command) {
    const uint32_t low = command & 0xFFFF;
    return low == MONITOR_PSISI_CMD_RECEIVE || low == MONITOR_PSISI_CMD_RECEIVE_TIMEOUT;
}

// Runs on the task, the only one that takes messages from its queue.
void dropQueuedResults() {
    const uint32_t taskId = SM_GetCurrentTaskId();
    SM_TaskMsg message{};
    // Looks at the head before popping it and stops at the first other command, so a queued stop
    // or start keeps its place, as do the results behind it.
    while (SM_GetQueueMsgByTaskid(taskId, &message) == 1 && isResult(message.cmd)) {
        SM_PopQueueMsgByTaskid(taskId, &message);
        SM_Free(message.data);
    }
}

// Lives as long as its task: until the process ends.
tavello::simonitor::SiMonitorMachine &machine() {
    // The object is never deleted, so no destructor runs at process exit while the task may still
    // use it.
    static auto &instance = *new tavello::simonitor::SiMonitorMachine(dropQueuedResults);
    return instance;
}

void monitorTask(void *) {
    const uint32_t taskId = SM_GetCurrentTaskId();
    for (;;) {
        SM_TaskMsg message{};
        if (SM_ReceiveQueueByTaskid(taskId, &message, -1) != 1) {
            sm_trace_l4(TRACE_MOD_SIMONITOR, "MONITOR_PsisiTask()- recv msg error\r\n");
            continue;
        }
        machine().handle(message.cmd, static_cast<const uint8_t *>(message.data), message.len);
        // The payload is freed once handle() returns, so a handler must copy what it keeps.
        SM_Free(message.data);
    }
}

} // namespace

namespace tavello::simonitor {

// A direct call on the caller's thread, not a message, so it takes effect ahead of commands still
// queued.
void zapperTakesTables() {
    machine().takeTables();
}

void zapperGivesTablesBack() {
    machine().giveTablesBack();
}

} // namespace tavello::simonitor

extern "C" {

int MONITOR_Psisi_Init(void) {
    std::lock_guard<std::mutex> guard(g_initLock);
    machine().setReady();
    // Checked under the init lock, so two callers at once cannot create two tasks.
    if (g_taskId.load() != 0) {
        sm_trace_l4(TRACE_MOD_SIMONITOR, "MONITOR_Psisi_Init() have run\r\n");
        return 1;
    }
    // The task may run before this store, which is why it asks for its own id instead of reading
    // g_taskId.
    g_taskId.store(SM_CreateTask("Monitorpsisi", monitorTask, nullptr, 0, kStackSize, kPriority,
                                 QUEUE_WAIT, sizeof(SM_TaskMsg), kQueueSlots, 1, kTaskAid));
    return 0;
}

int MONITOR_PsisiSendCmd(uint32_t command, const void *data, uint32_t length) {
    const uint32_t taskId = g_taskId.load();
    // Until the id is stored, commands are refused with -1, not kept for later.
    if (taskId == 0) {
        return -1;
    }
    const int posted = SM_PostTaskMsgCopy(taskId, command, data, length);
    if (posted == SM_POST_NO_MEMORY) {
        sm_trace_l4(TRACE_MOD_SIMONITOR, "MONITOR_PsisiSendCmd()- fail to SM_Malloc( memory. \r\n");
    }
    return posted;
}

uint8_t MONITOR_PsisiGetState(void) {
    return machine().state();
}

} // extern "C"
