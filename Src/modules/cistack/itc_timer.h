// Timer service of the Common Interface stack: 64 timers with a 100 ms tick,
// run by the task "itc_timer_thread"; an expiry arrives as an xmsg whose
// type and receiver follow from the timer id.
#ifndef TAVELLO_CISTACK_ITC_TIMER_H
#define TAVELLO_CISTACK_ITC_TIMER_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define ITC_MAX_TIMERS 64
#define ITC_TIMER_TICK_MS 100

// Timer id ranges (first, last) and what their expiry is.
#define ITC_DT_TIMER_FIRST 0x28 // dt_timer to aid 6
#define ITC_DT_TIMER_LAST 0x2F
#define ITC_APP_TIMER_FIRST 0x30 // APP_TMPEND to aid 5
#define ITC_APP_TIMER_LAST 0x37
#define ITC_TRANOUT_TIMER_FIRST 0x51 // tranout_timer to aid 3
#define ITC_TRANOUT_TIMER_LAST 0x58
#define ITC_TRANPOLL_TIMER_FIRST 0x61 // tranpoll_timer to aid 3
#define ITC_TRANPOLL_TIMER_LAST 0x68
#define ITC_SESS_TIMER_FIRST 0x70 // sessout_timer to aid 4
#define ITC_SESS_TIMER_LAST 0x8F

typedef struct itc_timer_t {
    uint16_t timerId;    // 0 = free entry
    uint32_t timerValue; // time-out in ms; 0 = disarmed
    uint32_t elapsed_ms;
    uint8_t receiver; // sndrcver of the expiry message
    uint32_t param;
} itc_timer_t;

// Arms (or re-arms) the timer; the timer id, or 0 when refused.
uint16_t ITC_SetTimerEx(uint16_t timerId, uint32_t timeoutMs, uint32_t param);
// Frees the entry with that id, if any; 1.
int ITC_KillTimer(uint16_t timerId);
// Asks the timer task to end after its current tick.
void ITC_ExitTimerThread(void);
// Number of claimed timer entries.
int ITC_GetTimerCount(void);
// Body of the task "itc_timer_thread".
void itc_timer_thread(void *arg);

#ifdef __cplusplus
}
#endif

#endif
