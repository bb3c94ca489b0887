// The host tables and the shims the module calls them through.
#include "caption_host.h"

namespace tavello::caption::host {
namespace {

// Empty until module_SetOsTable is called; until then every shim over it gives the empty result.
CaptionOsTable g_os{};
// Neither of the two checks below looks at these slots, so a host without timers or debug output
// still passes them.
CaptionHostServices g_services{};

// Calls the slot when it is filled, else gives the empty result.
template <typename Slot, typename... Args>
auto Call(Slot slot, Args... args) -> decltype(slot(args...)) {
    using Result = decltype(slot(args...));
    if (slot == nullptr) {
        // Gives 0 for a number, nullptr for a pointer and nothing for void. For the int shims this
        // 0 looks the same as the success that callers test for, so only the checks below can tell
        // an empty slot from a call that worked.
        return Result();
    }
    return slot(args...);
}

} // namespace

// Leaves out memoryAllocate, which HasMemory covers; memoryFree is asked for by both.
bool HasTasksQueuesAndLocks() {
    return g_os.taskCreate != nullptr && g_os.taskSleep != nullptr && g_os.taskDelete != nullptr &&
           g_os.queueCreate != nullptr && g_os.queueDelete != nullptr &&
           g_os.queueReceive != nullptr && g_os.queueSend != nullptr &&
           g_os.semaphoreCreate != nullptr && g_os.semaphoreDelete != nullptr &&
           g_os.semaphoreWait != nullptr && g_os.semaphoreSignal != nullptr &&
           g_os.memoryFree != nullptr;
}

bool HasMemory() {
    return g_os.memoryAllocate != nullptr && g_os.memoryFree != nullptr;
}

int TaskCreate(CaptionTaskEntry entry, uint32_t stackSize, uint32_t priority, uint32_t *taskId) {
    return Call(g_os.taskCreate, entry, stackSize, priority, taskId);
}

void TaskSleep(uint32_t ms) {
    Call(g_os.taskSleep, ms);
}

int TaskDelete(uint32_t taskId) {
    return Call(g_os.taskDelete, taskId);
}

int QueueCreate(CaptionQueue *queue) {
    return Call(g_os.queueCreate, queue);
}

int QueueDelete(CaptionQueue queue) {
    return Call(g_os.queueDelete, queue);
}

// With an empty slot this returns 0 at once, without waiting, and leaves the message as the caller
// set it.
int QueueReceive(CaptionQueue queue, void *message, int32_t timeoutMs) {
    return Call(g_os.queueReceive, queue, message, timeoutMs);
}

int QueueSend(CaptionQueue queue, const void *message) {
    return Call(g_os.queueSend, queue, message);
}

int SemaphoreCreate(uint32_t initialCount, CaptionSemaphore *semaphore) {
    return Call(g_os.semaphoreCreate, initialCount, semaphore);
}

int SemaphoreDelete(CaptionSemaphore semaphore) {
    return Call(g_os.semaphoreDelete, semaphore);
}

int SemaphoreWait(CaptionSemaphore semaphore, int32_t timeoutMs) {
    return Call(g_os.semaphoreWait, semaphore, timeoutMs);
}

int SemaphoreSignal(CaptionSemaphore semaphore) {
    return Call(g_os.semaphoreSignal, semaphore);
}

// An empty slot gives nullptr, so callers handle a missing allocator just like a failed
// allocation.
void *MemoryAllocate(size_t size) {
    return Call(g_os.memoryAllocate, size);
}

void MemoryFree(void *block) {
    Call(g_os.memoryFree, block);
}

// Returns 0 as the timer when the slot is empty.
uint32_t TimerOpen() {
    return Call(g_services.timerOpen);
}

int TimerSetParameter(uint32_t timer, uint32_t timeoutMs, CaptionTimerAction action,
                      uintptr_t param) {
    // The host's slot takes one more argument than this shim: the fourth is fixed at 0 here.
    return Call(g_services.timerSetParameter, timer, timeoutMs, action, uint8_t{0}, param);
}

void TimerStart(uint32_t timer) {
    Call(g_services.timerStart, timer);
}

void TimerStop(uint32_t timer) {
    Call(g_services.timerStop, timer);
}

void DebugOutput(const char *text) {
    Call(g_services.debugOutput, text);
}

} // namespace tavello::caption::host

extern "C" {

void module_SetOsTable(const CaptionOsTable *table) {
    // Copies the whole table, so the caller's may go away afterwards; null empties all slots. No
    // lock is held, so set it before other threads call through the shims.
    tavello::caption::host::g_os = table != nullptr ? *table : CaptionOsTable{};
}

void module_SetHostServices(const CaptionHostServices *services) {
    tavello::caption::host::g_services = services != nullptr ? *services : CaptionHostServices{};
}

} // extern "C"
