// The host functions the caption glue gives the caption module, on the
// receiver runtime.
#ifndef TAVELLO_PLAY_ST_OS_TABLE_H
#define TAVELLO_PLAY_ST_OS_TABLE_H

#include "play/caption/caption_os_table.h"
#include "runtime/apptimer.h"

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

// Tasks "ST_%d", queues "STQueue_%d" (drop policy, 100 messages of 32 bytes)
// and semaphores "STSem_%d", numbered in creation order from 0.
int ST_TaskCreate(CaptionTaskEntry entry, uint32_t stackSize, uint32_t priority, uint32_t *taskId);
void ST_TaskSleep(uint32_t ms);
int ST_TaskDelete(uint32_t taskId);
int ST_QueueCreate(CaptionQueue *queue);
int ST_QueueDelete(CaptionQueue queue);
int ST_QueueReceive(CaptionQueue queue, void *message, int32_t timeoutMs);
int ST_QueueSend(CaptionQueue queue, const void *message);
int ST_SemaphoreCreate(uint32_t initialCount, CaptionSemaphore *semaphore);
int ST_SemaphoreDelete(CaptionSemaphore semaphore);
int ST_SemaphoreWait(CaptionSemaphore semaphore, int32_t timeoutMs);
int ST_SemaphoreSignal(CaptionSemaphore semaphore);
void *ST_MemoryAllocate(size_t size);
void ST_MemoryFree(void *block);
int ST_print(const char *format, ...) __attribute__((format(printf, 1, 2)));

uint32_t ST_TimerOpen(void);
int ST_TimerSetParameter(uint32_t timer, uint32_t timeoutMs, TIMER_Callback callback,
                         uint8_t cyclic, uintptr_t param);
void ST_TimerStart(uint32_t timer);
void ST_TimerStop(uint32_t timer);
void ST_TimerClose(uint32_t timer);

// The tables ST_Init hands to the module.
const CaptionOsTable *ST_OsTable(void);
const CaptionHostServices *ST_HostServices(void);

#ifdef __cplusplus
}

namespace tavello::play {

// The lock of the print buffer; made by ST_Init, closed by ST_Deinit.
bool CreatePrintLock();
void DeletePrintLock();

} // namespace tavello::play
#endif

#endif
