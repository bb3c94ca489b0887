// Start of the Common Interface host stack. The tasks start in parallel;
// each waits for what it needs through its own flags and queues.
#include "cistack/cistack_main.h"

#include "cistack/itc.h"
#include "itc_timer.h"
#include "physical.h"
#include "session.h"

#include "runtime/sm_task.h"
#include "runtime/sm_time.h"
#include "runtime/sm_trace.h"

#include <atomic>

namespace {

constexpr uint32_t kStartModule = 30;

// The stack's own modules (0 ITC, 1 physical, 4 and 6 session, 7 proxy, 30
// the start) and others whose lines would flood a running system.
const uint32_t kQuietModules[] = {30, 7,  6,  10, 14, 16, 19, 20, 21, 17, 22, 28,
                                  11, 12, 27, 13, 0,  8,  4,  5,  1,  3,  23, 29};

struct StackTask {
    const char *name;
    SM_TaskBody body;
    uint32_t aid;
    uint32_t stackSize;
    const char *announcement;
};

const StackTask kTimerTask = {"itc_timer_thread", itc_timer_thread, TIMER_TASK, CISTACK_STACK_SIZE,
                              "main() - create itc_timer_thread\r\n"};

std::atomic<SM_TaskBody> g_rmTask{nullptr};
std::atomic<cistack_trace_callback_t> g_clientTrace{nullptr};
std::atomic<uint32_t> g_startTick{0};

// A task that is missing leaves the stack silent, so the failure is written
// whatever the trace levels are. A task without a body (the task "rm" before
// its registration) is not created.
bool createTask(const char *caller, const StackTask &task) {
    sm_trace_l8(kStartModule, "%s", task.announcement);
    if (task.body == nullptr) {
        sm_trace_write("%s() - no body registered for the %s task\r\n", caller, task.name);
    }
    const uint32_t taskId =
        task.body != nullptr
            ? SM_CreateTask(task.name, task.body, nullptr, 0, task.stackSize, CISTACK_TASK_PRIORITY,
                            QUEUE_WAIT, sizeof(xmsg), ITC_QUEUE_SLOTS, 1, task.aid)
            : 0;
    if (taskId == 0) {
        sm_trace_write("%s() - create %s task failed\r\n", caller, task.name);
        return false;
    }
    return true;
}

} // namespace

extern "C" int start_alltask(void) {
    sm_trace_l10(kStartModule, "start_alltask() - entry\r\n");
    g_startTick.store(SM_GetTickCount());
    PHYS_DRVListen();
    bool allCreated = true;
    const StackTask layerTasks[] = {
        {"physical", physical, PHYS_TASK, CISTACK_STACK_SIZE,
         "start_alltask() - create physical task...\r\n"},
        {"physical_read", physical_read, PHYS_READ_TASK, CISTACK_STACK_SIZE,
         "start_alltask() - create physical task...\r\n"},
        {"session", session, SESS_TASK, CISTACK_STACK_SIZE,
         "start_alltask() - create session task...\r\n"},
        {"rm", g_rmTask.load(), RM_TASK, CISTACK_RM_STACK_SIZE,
         "start_alltask() - create rm task...\r\n"},
    };
    for (const StackTask &task : layerTasks) {
        allCreated = createTask("start_alltask", task) && allCreated;
    }
    sm_trace_l10(kStartModule, "start_alltask() - return\r\n");
    return allCreated ? 0 : -1;
}

extern "C" int cistack_main(void) {
    sm_trace_l10(kStartModule, "main() - entry\r\n");
    sm_trace_set_hook(cistack_trace_hook);
    for (uint32_t module : kQuietModules) {
        sm_trace_set_level(module, 0);
    }
    const bool timerCreated = createTask("main", kTimerTask);
    const bool layersCreated = start_alltask() == 0;
    return timerCreated && layersCreated ? 0 : -1;
}

extern "C" void cistack_set_rm_task(SM_TaskBody body) {
    g_rmTask.store(body);
}

extern "C" void cistack_trace_hook(int kind, const char *line) {
    const cistack_trace_callback_t callback = g_clientTrace.load();
    if (callback != nullptr && (kind == 0 || kind == 1)) {
        callback(kind, line);
    }
}

extern "C" void cistack_set_trace_callback(cistack_trace_callback_t callback) {
    g_clientTrace.store(callback);
}

extern "C" uint32_t cistack_start_tick(void) {
    return g_startTick.load();
}
