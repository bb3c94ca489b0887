// Application timers: one-shot and cyclic call-backs with 100 ms resolution,
// run by the task "apptimer".
#ifndef TAVELLO_RUNTIME_APPTIMER_H
#define TAVELLO_RUNTIME_APPTIMER_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define TIMER_MAX_TIMERS 32
#define TIMER_INVALID_ID 255
#define TIMER_TICK_MS 100

typedef void (*TIMER_Callback)(uintptr_t param);

int TIMER_Init(void);
uint32_t TIMER_OpenAppTimer(void); // 255 when all 32 are allocated
int TIMER_SetTimerParameter(uint32_t refId, uint32_t timeoutMs, TIMER_Callback callback,
                            uint8_t cyclic, uintptr_t param);
void TIMER_StartAppTimer(uint32_t refId);
void TIMER_StopAppTimer(uint32_t refId);
void TIMER_CloseAppTimer(uint32_t refId);
void TIMER_CloseAllAppTimer(void);

#ifdef __cplusplus
}
#endif

#endif
