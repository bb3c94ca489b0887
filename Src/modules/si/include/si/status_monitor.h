// The signal and lock status monitors: two cyclic polls of the stick's tuner
// (signal status every 2000 ms, lock status every 1000 ms) whose answers,
// coming back through the tuner task, are handed to the user interface.
#ifndef TAVELLO_SI_STATUS_MONITOR_H
#define TAVELLO_SI_STATUS_MONITOR_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

// Poll types of start and stop.
enum {
    MONITOR_TYPE_SIGNAL = 0, // signal-status poll
    MONITOR_TYPE_LOCK = 1,   // lock-status poll
    MONITOR_TYPE_BOTH = 2,
};

// Kinds of answer that MONITOR_NotifySignStatus hands on.
enum {
    MONITOR_ANSWER_SIGNAL_STATUS = 0,
    MONITOR_ANSWER_LOCK_STATUS = 1,
};

// Module state.
enum {
    MONITOR_STATE_NONE = 0,
    MONITOR_STATE_INIT = 1,
    MONITOR_STATE_STOPPED = 2, // both polls stopped
    MONITOR_STATE_RUNNING = 3, // at least one poll runs
};

#define MONITOR_SIGNAL_PERIOD_MS 2000
#define MONITOR_LOCK_PERIOD_MS 1000

// Gets the 16-byte status answer (tuner_status_t) and its length; the answer
// is valid only during the call.
typedef void (*MONITOR_SignNotifyCallback)(const uint8_t *status, uint32_t length, void *context);

// Opens the two poll timers (neither is started); 0.
int MONITOR_Init(void);
void MONITOR_StartStatusMonitor(uint8_t type);
void MONITOR_StopStatusMonitor(uint8_t type);
// Stores both when the callback is not null; 0.
int MONITOR_SetSignNotifyCallback(MONITOR_SignNotifyCallback callback, void *context);
// kind: MONITOR_ANSWER_SIGNAL_STATUS or MONITOR_ANSWER_LOCK_STATUS. 0.
int MONITOR_NotifySignStatus(uint8_t kind, const uint8_t *answer, uint32_t length);
// flag 1: the tuner locked; 0: a lock failed.
void MONITOR_SetLockedFlag(uint8_t flag);

#ifdef __cplusplus
}
#endif

#endif
