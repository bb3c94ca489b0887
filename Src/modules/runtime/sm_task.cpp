// The task table: 64 slots, each a thread with its message queue, found by
// task id under the table lock "semOS".
//
// A slot holds its queue, start semaphore, body and argument in a shared
// record. Every operation that finds a task copies the record's reference
// under the table lock and works on the queue without that lock; releasing a
// slot only drops the table's reference, so the queue lives until the last
// operation that found it has finished.
//
// Nothing is traced while the table lock is held: a trace line may reach a
// hook that posts to a task, which would take the lock again.
#include "runtime/sm_task.h"

#include "runtime/sm_semaphore_guard.h"
#include "runtime/sm_trace.h"

#include <cstring>
#include <memory>

namespace {

struct TaskRecord {
    SM_Queue queue{};
    SM_TaskBody body = nullptr;
    void *arg = nullptr;
    SM_SEM semtask = nullptr; // released once the slot is complete
    uint32_t taskId = 0;

    TaskRecord() = default;
    TaskRecord(const TaskRecord &) = delete;
    TaskRecord &operator=(const TaskRecord &) = delete;
    ~TaskRecord() {
        SM_DestroyQueue(&queue);
        SM_DeleteSemaphore(semtask);
    }
};

using TaskRef = std::shared_ptr<TaskRecord>;

struct SM_TaskSlot {
    OSAL_THREAD thread = nullptr;
    uint32_t taskId = 0; // 0: free
    char name[SM_TASK_NAME_LEN] = {};
    uint32_t aid = 0;
    TaskRef task;
};

constexpr uint32_t kAidMask = 0xFF;

// Process-wide state is never destroyed: tasks may still run while the
// process ends.
SM_TaskSlot *taskTable() {
    static SM_TaskSlot *slots = new SM_TaskSlot[SM_MAX_TASKS];
    return slots;
}

SM_SEM createTableLock() {
    SM_SEM lock = nullptr;
    SM_CreateSemaphore(&lock, "semOS", 1);
    return lock;
}

SM_SEM tableLock() {
    static SM_SEM lock = createTableLock();
    return lock;
}

class TableGuard : public tavello::runtime::SemaphoreGuard {
public:
    TableGuard() : SemaphoreGuard(tableLock()) {}
};

thread_local uint32_t currentTaskId = 0;

// The first slot holding taskId (0: the first free slot), or null; call with
// the table lock held.
SM_TaskSlot *firstSlotWithId(uint32_t taskId) {
    SM_TaskSlot *slots = taskTable();
    for (int i = 0; i < SM_MAX_TASKS; ++i) {
        if (slots[i].taskId == taskId) {
            return &slots[i];
        }
    }
    return nullptr;
}

// The used slot of taskId, or null; call with the table lock held.
SM_TaskSlot *findSlot(uint32_t taskId) {
    return taskId != 0 ? firstSlotWithId(taskId) : nullptr;
}

SM_TaskSlot *findFreeSlot() {
    return firstSlotWithId(0);
}

TaskRef findTask(uint32_t taskId) {
    TableGuard guard;
    SM_TaskSlot *slot = findSlot(taskId);
    return slot != nullptr ? slot->task : nullptr;
}

// Empties the slot of taskId; false when no slot holds it. The thread runs
// on; its record goes with the last reference.
bool releaseSlot(uint32_t taskId) {
    TaskRef released;
    OSAL_THREAD thread = nullptr;
    {
        TableGuard guard;
        SM_TaskSlot *slot = findSlot(taskId);
        if (slot == nullptr) {
            return false;
        }
        released = std::move(slot->task);
        thread = slot->thread;
        *slot = SM_TaskSlot{};
    }
    OSAL_CloseThreadHandle(thread);
    return true;
}

// Runs op on the queue of taskId, tracing under the operation's name when the
// id is 0 or unknown.
template <typename Operation>
int withTaskQueue(const char *operation, uint32_t taskId, Operation op) {
    if (taskId == 0) {
        sm_trace_l4(TRACE_MOD_RUNTIME, "%s() - taskId=%d invalid\r\n", operation,
                    static_cast<int>(taskId));
        return 0;
    }
    TaskRef task = findTask(taskId);
    if (task == nullptr) {
        sm_trace_l4(TRACE_MOD_RUNTIME, "%s() - taskId=%d not found\r\n", operation,
                    static_cast<int>(taskId));
        return 0;
    }
    return op(&task->queue);
}

// The thread routine of every task: waits until its slot is complete, then
// runs the body.
void SM_TaskEntry(void *context) {
    auto *start = static_cast<TaskRef *>(context);
    TaskRecord &task = **start;
    SM_WaitSemaphore(task.semtask, SM_WAIT_FOREVER);
    currentTaskId = task.taskId;
    SM_TaskBody body = task.body;
    void *arg = task.arg;
    delete start;
    body(arg);
}

TaskRef newTaskRecord(SM_TaskBody body, void *arg, uint32_t policy, uint32_t msgSize,
                      uint32_t msgCount, const char *name) {
    auto task = std::make_shared<TaskRecord>();
    SM_CreateQueue(&task->queue, policy, msgSize, msgCount, name);
    task->body = body;
    task->arg = arg;
    SM_CreateSemaphore(&task->semtask, "semtask", 0);
    return task;
}

enum class ClaimResult { Ok, TableFull, NoThread };

// Puts task into the first free slot and starts its thread, which waits
// until the slot is complete. name: SM_TASK_NAME_LEN bytes, zero-filled.
ClaimResult claimSlot(const TaskRef &task, const char *name, int autoStart, uint32_t aid) {
    TableGuard guard;
    SM_TaskSlot *slot = findFreeSlot();
    if (slot == nullptr) {
        return ClaimResult::TableFull;
    }
    auto *start = new TaskRef(task);
    uint32_t threadId = 0;
    OSAL_THREAD thread = OSAL_CreateThread(0, SM_TaskEntry, start, autoStart, &threadId);
    if (thread == nullptr) {
        delete start;
        return ClaimResult::NoThread;
    }
    task->taskId = threadId;
    slot->thread = thread;
    slot->taskId = threadId;
    std::memcpy(slot->name, name, SM_TASK_NAME_LEN);
    slot->aid = aid;
    slot->task = task;
    SM_SignalSemaphore(task->semtask);
    return ClaimResult::Ok;
}

} // namespace

extern "C" {

int SM_Init(void) {
    tableLock();
    return 0;
}

uint32_t SM_CreateTask(const char *name, SM_TaskBody body, void *arg, uint32_t /*reserved*/,
                       uint32_t stackSize, uint32_t priority, uint32_t policy, uint32_t msgSize,
                       uint32_t msgCount, int autoStart, uint32_t aid) {
    if (name == nullptr) {
        name = "";
    }
    // Stack size and priority are only traced: tasks run with the platform's
    // defaults.
    sm_trace_l10(TRACE_MOD_RUNTIME,
                 "SM_CreateTask() - name = %s, stack = %u, priority = %u, autoStart = %d\r\n", name,
                 stackSize, priority, autoStart);
    if (body == nullptr) {
        sm_trace_l4(TRACE_MOD_RUNTIME, "SM_CreateTask() - no task body\r\n");
        return 0;
    }
    char shortName[SM_TASK_NAME_LEN] = {};
    std::strncpy(shortName, name, SM_TASK_NAME_LEN - 1);
    TaskRef task = newTaskRecord(body, arg, policy, msgSize, msgCount, name);
    switch (claimSlot(task, shortName, autoStart, aid)) {
    case ClaimResult::TableFull:
        sm_trace_l4(TRACE_MOD_RUNTIME, "SM_CreateTask() - Too many task\r\n");
        return 0;
    case ClaimResult::NoThread:
        sm_trace_l4(TRACE_MOD_RUNTIME, "SM_CreateTask() - fail to create thread\r\n");
        return 0;
    case ClaimResult::Ok:
        break;
    }
    sm_trace_l8(TRACE_MOD_RUNTIME,
                "SM_CreateTask() - return ok, name = %s,taskId=%d, queue 0x%x\r\n", shortName,
                static_cast<int>(task->taskId),
                static_cast<unsigned>(reinterpret_cast<uintptr_t>(&task->queue)));
    return task->taskId;
}

int32_t SM_FreeTaskId(uint32_t taskId) {
    if (!releaseSlot(taskId)) {
        sm_trace_l4(TRACE_MOD_RUNTIME, "SM_FreeTaskId() - not find taskId=%ld\r\n",
                    static_cast<long>(taskId));
        return -1;
    }
    return static_cast<int32_t>(taskId);
}

int SM_ResumeThreadByTaskid(uint32_t taskId) {
    if (taskId == 0) {
        return 0;
    }
    // Resumed under the lock, so a concurrent release cannot close the handle
    // in between.
    TableGuard guard;
    SM_TaskSlot *slot = findSlot(taskId);
    return OSAL_ResumeThread(slot != nullptr ? slot->thread : nullptr);
}

int SM_ReleaseThreadResourceByTaskid(uint32_t taskId) {
    releaseSlot(taskId);
    return 0;
}

void SM_KillTaskByTaskid(uint32_t taskId) {
    releaseSlot(taskId);
}

void SM_KillAllTask(void) {
    for (int i = 0; i < SM_MAX_TASKS; ++i) {
        char name[SM_TASK_NAME_LEN];
        uint32_t taskId = 0;
        {
            TableGuard guard;
            const SM_TaskSlot &slot = taskTable()[i];
            taskId = slot.taskId;
            std::memcpy(name, slot.name, sizeof name);
        }
        if (taskId != 0) {
            sm_trace_l8(TRACE_MOD_RUNTIME, "SM_KillAllTask() - kill %s %d\r\n", name,
                        static_cast<int>(taskId));
            releaseSlot(taskId);
        }
    }
}

uint32_t SM_GetTaskIdByAid(uint32_t aid) {
    if (aid == 0) {
        sm_trace_l4(TRACE_MOD_RUNTIME, "SM_GetTaskIdByAid() - taskAid invalid\r\n");
        return 0;
    }
    TableGuard guard;
    const SM_TaskSlot *slots = taskTable();
    for (int i = 0; i < SM_MAX_TASKS; ++i) {
        if (slots[i].taskId != 0 && (slots[i].aid & kAidMask) == (aid & kAidMask)) {
            return slots[i].taskId;
        }
    }
    return 0;
}

uint32_t SM_GetAidByTaskid(uint32_t taskId) {
    TableGuard guard;
    const SM_TaskSlot *slot = findSlot(taskId);
    return slot != nullptr ? slot->aid : 0;
}

uint32_t SM_GetCurrentTaskId(void) {
    return currentTaskId;
}

int SM_SendQueueByTaskid(uint32_t taskId, const void *msg) {
    if (taskId != 0 && msg == nullptr) {
        sm_trace_l4(TRACE_MOD_RUNTIME, "SM_SendQueueByTaskid() - null msg\r\n");
        return 0;
    }
    return withTaskQueue("SM_SendQueueByTaskid", taskId,
                         [msg](SM_Queue *queue) { return SM_SendQueue(queue, msg); });
}

int SM_ReceiveQueueByTaskid(uint32_t taskId, void *buf, int32_t timeoutMs) {
    if (taskId != 0 && buf == nullptr) {
        sm_trace_l4(TRACE_MOD_RUNTIME, "SM_ReceiveQueueByTaskid() - null msg\r\n");
        return 0;
    }
    return withTaskQueue("SM_ReceiveQueueByTaskid", taskId, [buf, timeoutMs](SM_Queue *queue) {
        return SM_ReceiveQueue(queue, buf, timeoutMs);
    });
}

int SM_IsQueueEmptyByTaskid(uint32_t taskId) {
    return withTaskQueue("SM_IsQueueEmptyByTaskid", taskId, SM_IsQueueEmpty);
}

int SM_PopQueueMsgByTaskid(uint32_t taskId, void *buf) {
    return withTaskQueue("SM_PopQueueMsgByTaskid", taskId,
                         [buf](SM_Queue *queue) { return SM_PopQueueMsg(queue, buf); });
}

int SM_FreeCurQueueBufByTaskid(uint32_t taskId) {
    return withTaskQueue("SM_FreeCurQueueBufByTaskid", taskId, SM_FreeCurQueueBuf);
}

int SM_GetQueueMsgByTaskid(uint32_t taskId, void *buf) {
    return withTaskQueue("SM_GetQueueMsgByTaskid", taskId,
                         [buf](SM_Queue *queue) { return SM_GetQueueMsg(queue, buf); });
}

} // extern "C"
