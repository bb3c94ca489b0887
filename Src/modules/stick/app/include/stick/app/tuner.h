// The task "tuner": the single owner of the conversation with the stick's
// tuner. The zapper, the scan, the status monitors and the user interface
// post commands; the task sends them to the stick as messages of its private
// application, keeps the tuner's state and routes each answer to the modules
// that wait for it.
#ifndef TAVELLO_STICK_TUNER_H
#define TAVELLO_STICK_TUNER_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

// Commands of the task (SM_TaskMsg).
enum {
    TUNER_CMD_LOCK = 0,                 // the 16-byte tuning record
    TUNER_CMD_LOCK_RSP = 1,             // lock answer
    TUNER_CMD_RESET = 2,                // none
    TUNER_CMD_RESET_RSP = 3,            // reset answer
    TUNER_CMD_STANDBY = 4,              // none
    TUNER_CMD_STANDBY_RSP = 5,          // standby answer
    TUNER_CMD_RESUME = 6,               // any non-empty data
    TUNER_CMD_RESUME_RSP = 7,           // resume answer
    TUNER_CMD_GET_STATUS = 8,           // none
    TUNER_CMD_GET_STATUS_RSP = 9,       // tuner_status_t
    TUNER_CMD_GET_LOCK_STATUS = 10,     // none
    TUNER_CMD_GET_LOCK_STATUS_RSP = 11, // tuner_status_t
    TUNER_CMD_DONGLE_OUT = 12,          // none
};

// Tuner state; only the task writes it.
enum {
    TUNER_STATE_IDLE = 0,
    TUNER_STATE_LOCKED = 1,
    TUNER_STATE_LOCKING = 2,
    TUNER_STATE_RESETTING = 3,
    TUNER_STATE_STANDBY = 4,
};

// How long a reset or standby request waits for its answer before the task
// goes back to the state it had.
#define TUNER_ANSWER_GUARD_MS 5000

// Where the task hands the stick's answers: the channel scan, the zapper,
// the status monitors and the signal store of the service information, in
// a library above this one, which registers at start-up. Each entry runs on
// the task "tuner" and copies what it keeps.
typedef struct Tuner_AnswerListener {
    // A lock answer as received, before the task's state follows it.
    void (*lockAnswer)(const uint8_t *answer, uint32_t length);
    // After the state followed a lock answer: 1 locked, 0 the lock failed.
    void (*lockResult)(uint8_t locked);
    // A reset answer, after the state followed it.
    void (*resetAnswer)(const uint8_t *answer, uint32_t length);
    // A signal-status or lock-status answer (tuner_status_t when whole).
    void (*signalStatus)(const uint8_t *answer, uint32_t length);
    void (*lockStatus)(const uint8_t *answer, uint32_t length);
} Tuner_AnswerListener;

// Copies the record (null clears it). An answer whose entry is missing is
// traced and goes nowhere.
void Tuner_SetAnswerListener(const Tuner_AnswerListener *listener);
// Once per process: creates the task; 0, or 1 on a later call.
int Tuner_Init(void);
// Posts the command with a heap copy of the data; the post's result, or -1
// when the copy could not be made.
int TUNER_SendMsg(uint32_t command, const void *data, uint32_t length);
// The same, always 0.
int TUNER_SendCmd(uint32_t command, const void *data, uint32_t length);
// Posts an answer of the stick as the command of its tag; -1 for a tag that
// is no tuner answer.
int Tuner_SASNotifyRsp(uint16_t tag, const uint8_t *data, uint32_t length);
// The task's state as last written (for diagnostics and tests).
uint8_t Tuner_GetState(void);

#ifdef __cplusplus
}
#endif

#endif
