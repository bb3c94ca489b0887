// What the caption module needs from its host: tasks, queues, semaphores,
// memory and a print function in one table, plus the host's application
// timers and debug output. The module knows nothing else of the program.
#ifndef TAVELLO_PLAY_CAPTION_CAPTION_OS_TABLE_H
#define TAVELLO_PLAY_CAPTION_CAPTION_OS_TABLE_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

// Every queue of the module carries messages of this size.
#define CAPTION_QUEUE_MSG_SIZE 32
#define CAPTION_WAIT_FOREVER (-1)

typedef void (*CaptionTaskEntry)(void *arg);
typedef void *CaptionQueue;
typedef void *CaptionSemaphore;

// Results: 0 done, -1 failed (time-out, dropped message, exhausted heap).
typedef struct CaptionOsTable {
    int (*taskCreate)(CaptionTaskEntry entry, uint32_t stackSize, uint32_t priority,
                      uint32_t *taskId);
    void (*taskSleep)(uint32_t ms);
    int (*taskDelete)(uint32_t taskId);
    int (*queueCreate)(CaptionQueue *queue);
    int (*queueDelete)(CaptionQueue queue);
    int (*queueReceive)(CaptionQueue queue, void *message, int32_t timeoutMs);
    int (*queueSend)(CaptionQueue queue, const void *message);
    int (*semaphoreCreate)(uint32_t initialCount, CaptionSemaphore *semaphore);
    int (*semaphoreDelete)(CaptionSemaphore semaphore);
    int (*semaphoreWait)(CaptionSemaphore semaphore, int32_t timeoutMs);
    int (*semaphoreSignal)(CaptionSemaphore semaphore);
    void *(*memoryAllocate)(size_t size);
    void (*memoryFree)(void *block);
    int (*print)(const char *format, ...);
} CaptionOsTable;

typedef void (*CaptionTimerAction)(uintptr_t param);

// The host's application timers (100 ms steps) and its debug output.
typedef struct CaptionHostServices {
    uint32_t (*timerOpen)(void);
    int (*timerSetParameter)(uint32_t timer, uint32_t timeoutMs, CaptionTimerAction action,
                             uint8_t cyclic, uintptr_t param);
    void (*timerStart)(uint32_t timer);
    void (*timerStop)(uint32_t timer);
    void (*timerClose)(uint32_t timer);
    void (*debugOutput)(const char *text);
} CaptionHostServices;

// Given once, before the decoders are initialised; the tables are copied.
void module_SetOsTable(const CaptionOsTable *table);
void module_SetHostServices(const CaptionHostServices *services);

#ifdef __cplusplus
}
#endif

#endif
