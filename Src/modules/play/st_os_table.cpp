// The caption module's host functions on the receiver runtime.
#include "st_os_table.h"

#include "runtime/sm.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>

namespace tavello::play {
namespace {

// Gives the caption module its tasks, queues, semaphores, memory, trace output and timers by
// wrapping the receiver runtime. The module reaches the wrappers through two constant tables of
// function pointers. Queue and semaphore handles are pointers to heap cells that the create
// functions allocate and the delete functions free. The runtime's success value 1 for queue
// transfers and semaphore waits becomes 0 here, and other results become -1. ST_print() works only
// between CreatePrintLock() and DeletePrintLock().
constexpr uint32_t kTaskAid = 15;
constexpr uint32_t kTaskQueueSlots = 50;
constexpr uint32_t kModuleQueueSlots = 100;
constexpr size_t kPrintBuffer = 256;

// One counter for each kind of object, so the numbering of tasks, queues and semaphores runs
// separately: the first ones are ST_0, STQueue_0 and STSem_0.
std::atomic<uint32_t> g_taskCounter{0};
std::atomic<uint32_t> g_queueCounter{0};
std::atomic<uint32_t> g_semaphoreCounter{0};

SM_SEM g_printLock = nullptr;
// Shared by all callers of ST_print() and touched only while g_printLock is held.
char g_printBuffer[kPrintBuffer];

// name gets prefix and the next value of counter.
void NextName(char (&name)[SM_TASK_NAME_LEN], const char *prefix, std::atomic<uint32_t> &counter) {
    // fetch_add() returns the value before the increment, so concurrent callers get different
    // numbers. A name too long for the array is cut but still terminated.
    std::snprintf(name, sizeof name, "%s%u", prefix, counter.fetch_add(1));
}

void DebugOutput(const char *text) {
    // The text is passed as an argument and not as the format, so a percent sign in it is printed
    // as it stands.
    OSAL_DebugPrint("%s", text);
}

const CaptionOsTable kOsTable = {
    ST_TaskCreate,      ST_TaskSleep,      ST_TaskDelete,      ST_QueueCreate,     ST_QueueDelete,
    ST_QueueReceive,    ST_QueueSend,      ST_SemaphoreCreate, ST_SemaphoreDelete, ST_SemaphoreWait,
    ST_SemaphoreSignal, ST_MemoryAllocate, ST_MemoryFree,      ST_print,
};

// Filled by position, so the order must follow the struct's fields. ST_TimerStart, ST_TimerStop
// and ST_TimerClose have the same signature, and the compiler would not notice if they were
// swapped.
const CaptionHostServices kHostServices = {
    ST_TimerOpen, ST_TimerSetParameter, ST_TimerStart, ST_TimerStop, ST_TimerClose, DebugOutput,
};

} // namespace

bool CreatePrintLock() {
    // An existing lock is kept, so a repeated start-up does not replace a semaphore that may be in
    // use. The count of 1 lets one caller in at a time.
    return g_printLock != nullptr || SM_CreateSemaphore(&g_printLock, "print", 1) == 0;
}

void DeletePrintLock() {
    SM_DeleteSemaphore(g_printLock);
    // Cleared so that ST_print() refuses to run and CreatePrintLock() makes a new semaphore next
    // time.
    g_printLock = nullptr;
}

} // namespace tavello::play

extern "C" {

using namespace tavello::play;

int ST_TaskCreate(CaptionTaskEntry entry, uint32_t stackSize, uint32_t priority, uint32_t *taskId) {
    char name[SM_TASK_NAME_LEN];
    NextName(name, "ST_", g_taskCounter);
    uint32_t id = SM_CreateTask(name, entry, nullptr, 0, stackSize, priority, QUEUE_WAIT,
                                SM_QUEUE_DEFAULT_MSG_SIZE, kTaskQueueSlots, 1, kTaskAid);
    if (taskId != nullptr) {
        *taskId = id;
    }
    // A task that could not be made is reported, so the module does without.
    return id != 0 ? 0 : -1;
}

void ST_TaskSleep(uint32_t ms) {
    SM_Sleep(ms);
}

int ST_TaskDelete(uint32_t taskId) {
    SM_FreeTaskId(taskId);
    return 0;
}

int ST_QueueCreate(CaptionQueue *queue) {
    if (queue == nullptr) {
        return -1;
    }
    char name[SM_TASK_NAME_LEN];
    NextName(name, "STQueue_", g_queueCounter);
    auto *created = static_cast<SM_Queue *>(SM_Malloc(sizeof(SM_Queue)));
    if (created != nullptr) {
        SM_CreateQueue(created, QUEUE_DROP, CAPTION_QUEUE_MSG_SIZE, kModuleQueueSlots, name);
        // The result of the creation is read from the ring: without one the queue is unusable, so
        // its cell is freed and the caller gets a null handle and -1.
        if (created->ring == nullptr) {
            SM_Free(created);
            created = nullptr;
        }
    }
    *queue = created;
    return created != nullptr ? 0 : -1;
}

int ST_QueueDelete(CaptionQueue queue) {
    auto *created = static_cast<SM_Queue *>(queue);
    if (created != nullptr) {
        // The queue is destroyed before its cell is freed, because the cell holds the structure
        // being destroyed.
        SM_DestroyQueue(created);
        SM_Free(created);
    }
    return 0;
}

int ST_QueueReceive(CaptionQueue queue, void *message, int32_t timeoutMs) {
    // A timeout and an error both come back as -1, so the caller cannot tell them apart.
    return SM_ReceiveQueue(static_cast<SM_Queue *>(queue), message, timeoutMs) == 1 ? 0 : -1;
}

int ST_QueueSend(CaptionQueue queue, const void *message) {
    return SM_SendQueue(static_cast<SM_Queue *>(queue), message) == 1 ? 0 : -1;
}

int ST_SemaphoreCreate(uint32_t initialCount, CaptionSemaphore *semaphore) {
    if (semaphore == nullptr) {
        return -1;
    }
    char name[SM_TASK_NAME_LEN];
    NextName(name, "STSem_", g_semaphoreCounter);
    // The runtime's semaphore handle is kept in a heap cell whose address is the module's handle,
    // which is why wait, signal and delete dereference it first.
    auto *cell = static_cast<SM_SEM *>(SM_Malloc(sizeof(SM_SEM)));
    if (cell != nullptr && SM_CreateSemaphore(cell, name, initialCount) != 0) {
        SM_Free(cell);
        cell = nullptr;
    }
    *semaphore = cell;
    return cell != nullptr ? 0 : -1;
}

int ST_SemaphoreDelete(CaptionSemaphore semaphore) {
    auto *cell = static_cast<SM_SEM *>(semaphore);
    if (cell != nullptr) {
        SM_DeleteSemaphore(*cell);
        SM_Free(cell);
    }
    return 0;
}

int ST_SemaphoreWait(CaptionSemaphore semaphore, int32_t timeoutMs) {
    auto *cell = static_cast<SM_SEM *>(semaphore);
    // A null handle gives -1 without waiting, whereas ST_SemaphoreSignal() ignores one and returns
    // 0.
    return cell != nullptr && SM_WaitSemaphore(*cell, timeoutMs) == 1 ? 0 : -1;
}

int ST_SemaphoreSignal(CaptionSemaphore semaphore) {
    auto *cell = static_cast<SM_SEM *>(semaphore);
    if (cell != nullptr) {
        SM_SignalSemaphore(*cell);
    }
    return 0;
}

void *ST_MemoryAllocate(size_t size) {
    sm_trace_l10(TRACE_MOD_CAPTION, "ST_MemoryAllocate() - entry\r\n");
    // A size of 0 never reaches the allocator and gives the same null result as a failed
    // allocation.
    if (size == 0) {
        sm_trace_l4(TRACE_MOD_CAPTION, "ST_MemoryAllocate() - size=%ld is invalid\r\n",
                    static_cast<long>(size));
        return nullptr;
    }
    void *block = SM_Malloc(size);
    if (block == nullptr) {
        sm_trace_l4(TRACE_MOD_CAPTION, "ST_MemoryAllocate() - alloc failed,size=%d\r\n",
                    static_cast<int>(size));
    }
    sm_trace_l10(TRACE_MOD_CAPTION, "ST_MemoryAllocate() - return\r\n");
    return block;
}

void ST_MemoryFree(void *block) {
    sm_trace_l10(TRACE_MOD_CAPTION, "ST_MemoryFree() - entry\r\n");
    SM_Free(block);
    sm_trace_l10(TRACE_MOD_CAPTION, "ST_MemoryFree() - return\r\n");
}

int ST_print(const char *format, ...) {
    if (format == nullptr) {
        sm_trace_l4(TRACE_MOD_CAPTION, "ST_print() - pxString is NULL.");
        return -1;
    }
    if (g_printLock == nullptr) {
        return -1;
    }
    // Held from formatting until the trace call has read the buffer, otherwise a second caller
    // could overwrite the text in between.
    SM_WaitSemaphore(g_printLock, SM_WAIT_FOREVER);
    va_list args;
    va_start(args, format);
    // Output is limited to 255 characters and the terminator: of a 300-character text the last 45
    // are dropped.
    std::vsnprintf(g_printBuffer, sizeof g_printBuffer, format, args);
    va_end(args);
    sm_trace_l8(TRACE_MOD_CAPTION, "ST_print() -  %s.\r\n", g_printBuffer);
    SM_SignalSemaphore(g_printLock);
    return 0;
}

// The number returned here is the handle the other four timer calls expect.
uint32_t ST_TimerOpen(void) {
    return TIMER_OpenAppTimer();
}

int ST_TimerSetParameter(uint32_t timer, uint32_t timeoutMs, TIMER_Callback callback,
                         uint8_t cyclic, uintptr_t param) {
    return TIMER_SetTimerParameter(timer, timeoutMs, callback, cyclic, param);
}

void ST_TimerStart(uint32_t timer) {
    TIMER_StartAppTimer(timer);
}

void ST_TimerStop(uint32_t timer) {
    TIMER_StopAppTimer(timer);
}

void ST_TimerClose(uint32_t timer) {
    TIMER_CloseAppTimer(timer);
}

// The table has static storage, so the pointer stays valid while the program runs and must not be
// freed.
const CaptionOsTable *ST_OsTable(void) {
    return &kOsTable;
}

const CaptionHostServices *ST_HostServices(void) {
    return &kHostServices;
}

} // extern "C"
