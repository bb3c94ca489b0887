// The task "zapper", its queue and the 30-second clock that tells the user
// interface the broadcast time.
#include "si/zapper.h"

#include "ciresource/dt_clock.h"
#include "runtime/apptimer.h"
#include "runtime/event.h"
#include "runtime/sm.h"
#include "runtime/sm_task_post.h"
#include "zapper_machine.h"

#include <atomic>
#include <mutex>

namespace {

constexpr uint32_t kStackSize = 0x10000;
constexpr uint32_t kPriority = 0;
constexpr uint32_t kQueueSlots = 50;
constexpr uint32_t kTaskAid = 15;

// Zero stands for no task yet: ZAPPER_Init tests it to refuse a second start, and ZAPPER_SendMsg
// posts to whatever id it holds.
std::atomic<uint32_t> g_taskId{0};
std::atomic<const tavello::zapper::ZapperMachine *> g_machine{nullptr};
std::mutex g_initLock;

void zapperTask(void *arg) {
    auto *machine = static_cast<tavello::zapper::ZapperMachine *>(arg);
    // The task asks for its own id instead of reading g_taskId, which ZAPPER_Init stores only
    // after SM_CreateTask returns, when this loop may already be running.
    const uint32_t taskId = SM_GetCurrentTaskId();
    for (;;) {
        SM_TaskMsg message{};
        if (SM_ReceiveQueueByTaskid(taskId, &message, -1) != 1) {
            sm_trace_l4(TRACE_MOD_ZAPPER, "Zapper_task recv msg error\r\n");
            continue;
        }
        machine->handle(message.cmd, static_cast<const uint8_t *>(message.data), message.len);
        // The payload is released as soon as the handler returns, so the machine must copy
        // whatever it keeps from a message.
        SM_Free(message.data);
    }
}

} // namespace

extern "C" {

// A result of 1 does not mean that there is no zapper: a repeated call gives it, and so does a
// clock timer that cannot be opened, although the task has been set up by then.
int ZAPPER_Init(void) {
    std::lock_guard<std::mutex> guard(g_initLock);
    if (g_taskId.load() != 0) {
        sm_trace_l4(TRACE_MOD_ZAPPER, "ZAPPER_Init() have run\r\n");
        return 1;
    }
    const uint32_t clockTimer = TIMER_OpenAppTimer();
    // The machine lives as long as its task: until the process ends.
    auto *machine = new tavello::zapper::ZapperMachine(clockTimer);
    g_machine.store(machine);
    g_taskId.store(SM_CreateTask("zapper", zapperTask, machine, 0, kStackSize, kPriority,
                                 QUEUE_WAIT, sizeof(SM_TaskMsg), kQueueSlots, 1, kTaskAid));
    if (clockTimer == TIMER_INVALID_ID) {
        sm_trace_l4(TRACE_MOD_ZAPPER, "ZAPPER_Init()- fail to open the clock timer\r\n");
        return 1;
    }
    TIMER_SetTimerParameter(clockTimer, ZAPPER_CLOCK_PERIOD_MS, ReceiveGetLocalTimeCallback, 1, 0);
    return 0;
}

int ZAPPER_SendMsg(uint32_t command, const void *data, uint32_t length) {
    const int posted = SM_PostTaskMsgCopy(g_taskId.load(), command, data, length);
    if (posted == SM_POST_NO_MEMORY) {
        sm_trace_l4(TRACE_MOD_ZAPPER, "ZAPPER_SendMsg()- fail to SM_Malloc memory. \r\n");
    }
    return posted;
}

// Bypasses the zapper's queue and touches no field of the machine, so it need not run on the
// zapper task.
void ReceiveGetLocalTimeCallback(uintptr_t) {
    const auto now = static_cast<uint32_t>(dt_get_current_time());
    EVENT_SendEvent(EVENT_CURRENT_TIME, &now, sizeof(now));
}

// May be called before ZAPPER_Init: without a machine the answer is idle, the state a new machine
// starts in.
uint8_t ZAPPER_GetState(void) {
    const tavello::zapper::ZapperMachine *machine = g_machine.load();
    return machine != nullptr ? machine->state() : static_cast<uint8_t>(ZAPPER_STATE_IDLE);
}

} // extern "C"
