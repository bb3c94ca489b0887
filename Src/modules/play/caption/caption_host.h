// The module's calls into its host. Each goes through a shim that does
// nothing and returns 0 while the host left the slot empty.
#ifndef TAVELLO_PLAY_CAPTION_CAPTION_HOST_H
#define TAVELLO_PLAY_CAPTION_CAPTION_HOST_H

#include "play/caption/caption_os_table.h"

namespace tavello::caption::host {

// True when every slot that the decoders rely on is filled (memory
// allocation and print may be left out by a host that only checks).
bool HasTasksQueuesAndLocks();
bool HasMemory();

int TaskCreate(CaptionTaskEntry entry, uint32_t stackSize, uint32_t priority, uint32_t *taskId);
void TaskSleep(uint32_t ms);
int TaskDelete(uint32_t taskId);
int QueueCreate(CaptionQueue *queue);
int QueueDelete(CaptionQueue queue);
int QueueReceive(CaptionQueue queue, void *message, int32_t timeoutMs);
int QueueSend(CaptionQueue queue, const void *message);
int SemaphoreCreate(uint32_t initialCount, CaptionSemaphore *semaphore);
int SemaphoreDelete(CaptionSemaphore semaphore);
int SemaphoreWait(CaptionSemaphore semaphore, int32_t timeoutMs);
int SemaphoreSignal(CaptionSemaphore semaphore);
void *MemoryAllocate(size_t size);
void MemoryFree(void *block);

uint32_t TimerOpen();
int TimerSetParameter(uint32_t timer, uint32_t timeoutMs, CaptionTimerAction action,
                      uintptr_t param);
void TimerStart(uint32_t timer);
void TimerStop(uint32_t timer);
void DebugOutput(const char *text);

// Holds a semaphore of count 1 for one scope.
class Lock {
public:
    explicit Lock(CaptionSemaphore semaphore) : semaphore_(semaphore) {
        SemaphoreWait(semaphore_, CAPTION_WAIT_FOREVER);
    }
    ~Lock() { SemaphoreSignal(semaphore_); }
    Lock(const Lock &) = delete;
    Lock &operator=(const Lock &) = delete;

private:
    CaptionSemaphore semaphore_;
};

} // namespace tavello::caption::host

#endif
