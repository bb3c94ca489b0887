// Operating-system layer under the receiver runtime: threads, counting
// semaphores, sleep, ticks, local time, heap, debug output and wide-path
// file opening, bound to POSIX.
#ifndef TAVELLO_PLATFORM_OS_OSAL_H
#define TAVELLO_PLATFORM_OS_OSAL_H

#include <pthread.h>
#include <stddef.h>
#include <stdint.h>
#include <stdio.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef struct OSAL_Semaphore *OSAL_SEM;
typedef struct OSAL_Thread *OSAL_THREAD;

// Thread start routine; the result is ignored.
typedef void (*OSAL_ThreadRoutine)(void *arg);

typedef struct OSAL_LocalTime {
    int32_t year;
    int32_t month;   // 1-12
    int32_t day;     // 1-31
    int32_t weekday; // 0 = Sunday
    int32_t hour;
    int32_t minute;
    int32_t second;
    int32_t millisecond;
} OSAL_LocalTime;

#define OSAL_WAIT_FOREVER (-1)
#define OSAL_SEM_MAX_COUNT 0x7ffffffe

// Semaphores: 0 on success, -1 on failure.
int OSAL_CreateSemaphore(OSAL_SEM *sem, const char *name, uint32_t initialCount);
void OSAL_DeleteSemaphore(OSAL_SEM sem);
// 1 when a count was taken, 0 on time-out. 0 ms only tries, -1 waits for ever.
// Time-outs run on the real monotonic clock, never on a test clock.
int OSAL_WaitSemaphore(OSAL_SEM sem, int32_t timeoutMs);
// 1 when released, 0 when refused (count would pass OSAL_SEM_MAX_COUNT).
int OSAL_SignalSemaphore(OSAL_SEM sem);

// Time, on the installed clock (the real one unless a test installed its own).
void OSAL_Sleep(uint32_t ms);
uint32_t OSAL_GetTickCount(void);   // the 64-bit value cut to 32 bits: wraps
uint64_t OSAL_GetTickCount64(void); // milliseconds, monotonic
void OSAL_GetLocalTime(OSAL_LocalTime *out);
int64_t OSAL_GetUtcSeconds(void); // seconds since 1970 (UTC) of the installed clock

// Heap.
void *OSAL_Malloc(size_t size); // null for size 0
void OSAL_Free(void *block);
void *OSAL_Realloc(void *block, size_t size);

// Threads. With autoStart 0 the routine waits on a gate until
// OSAL_ResumeThread opens it. idOut (may be null) receives a process-wide
// number, starting at 1 and never reused.
OSAL_THREAD OSAL_CreateThread(uint32_t stackSize, OSAL_ThreadRoutine routine, void *arg,
                              int autoStart, uint32_t *idOut);
// As OSAL_CreateThread, asking for SCHED_FIFO; runs at the default priority
// when that is refused.
OSAL_THREAD OSAL_CreateTimeCriticalThread(uint32_t stackSize, OSAL_ThreadRoutine routine, void *arg,
                                          int autoStart, uint32_t *idOut);
// 0 when the gate was opened (or already open), -1 for a null handle.
int OSAL_ResumeThread(OSAL_THREAD thread);
// Forgets the handle; the thread itself runs on (it is detached).
void OSAL_CloseThreadHandle(OSAL_THREAD thread);

int OSAL_InitMutex(pthread_mutex_t *mutex);

// Debug output: formats at most 4095 characters; writes them to stderr while
// the switch is on and hands them to the capture hook when one is installed.
void OSAL_DebugPrint(const char *format, ...) __attribute__((format(printf, 1, 2)));
void OSAL_SetDebugPrintEnabled(int enabled);
typedef void (*OSAL_DebugHook)(const char *text);
void OSAL_SetDebugPrintHook(OSAL_DebugHook hook);

// Opens a file named by a zero-terminated UTF-16LE path. Null for a null or
// malformed path (lone surrogate) or when fopen fails.
FILE *OSAL_FOpenW(const uint16_t *path, const char *mode);
// The conversion step of OSAL_FOpenW: UTF-16LE to zero-terminated UTF-8.
// Result: bytes written without the terminator, or -1 when malformed or when
// the output (outSize bytes) is too small.
int OSAL_Utf16ToUtf8(const uint16_t *path, char *out, size_t outSize);

#ifdef __cplusplus
}
#endif

#endif
