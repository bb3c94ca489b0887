// The zapper (task "zapper"): switches the receiver to a service of the
// original list. It tunes the stick when the service lies on another
// transport stream or PLP, waits for the lock, finds the service's PMT
// through the PAT, hands the PMT to the play task, starts the SI version
// monitor on the service and records it in "configfile.txt". Lost locks and
// tuner errors are recovered by tuning again and by tuner resets.
#ifndef TAVELLO_SI_ZAPPER_H
#define TAVELLO_SI_ZAPPER_H

#include "si/dvb_service.h"

#include <assert.h>
#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

// Commands (SM_TaskMsg; only the low byte counts).
enum {
    ZAPPER_CMD_SWITCH_AND_DECODE = 0, // ServiceKey
    ZAPPER_CMD_LOCK_STATUS = 1,       // lock answer of the stick
    ZAPPER_CMD_TUNER_STATUS = 2,      // 16-byte lock-status answer
    ZAPPER_CMD_TUNER_RESET_RSP = 3,   // reset answer
    ZAPPER_CMD_FILTER_DATA = 4,       // PMT PID (2 bytes) from the PAT, or a PMT section
    ZAPPER_CMD_FILTER_TIMEOUT = 5,    // table time-out {PID, table id}
    ZAPPER_CMD_CHANNEL_INSTALL = 6,   // none
    ZAPPER_CMD_SWITCH = 7,            // ServiceKey; the decoders are not started
    ZAPPER_CMD_CHANNEL_DECODE = 8,    // none
    ZAPPER_CMD_RESET = 9,             // none, or a ZAPPER_RESET_STICK_ byte
};

// The data byte of the stick-state handlers' resets. A switch under way
// when the stick leaves, or when it is ready again, is made again once it
// is ready, instead of ended without an answer.
#define ZAPPER_RESET_STICK_READY 1
#define ZAPPER_RESET_STICK_OUT 2

enum {
    ZAPPER_STATE_IDLE = 0,
    ZAPPER_STATE_LOCKING = 1,
    ZAPPER_STATE_WAIT_PAT = 2,
    ZAPPER_STATE_WAIT_PMT = 3,
};

#define ZAPPER_CLOCK_PERIOD_MS 30000
#define ZAPPER_LAST_SERVICE_FILE "configfile.txt"

// What the SI version monitor is started with after every switch.
typedef struct ZAPPER_MonitorStart_t {
    uint16_t m_wPmtPid;    // 0x1FFF when there is none
    uint8_t m_bPmtVersion; // 0xFF when none was seen
    uint8_t m_abT2Para[4]; // PLP id, profile, 0, 0 for a DVB-T2 key; else zero
    uint8_t m_bZero;
    ServiceKey m_stService;
} ZAPPER_MonitorStart_t;

// Creates the task and reserves the clock timer: 0; 1 when it has run
// before or no timer is free.
int ZAPPER_Init(void);
// Posts the command with a heap copy of the data: the queue's result (1
// posted), -1 when no copy can be made.
int ZAPPER_SendMsg(uint32_t command, const void *data, uint32_t length);
// The clock timer's callback: the current broadcast time as event 26.
void ReceiveGetLocalTimeCallback(uintptr_t param);
// The zapper's state as last written (for diagnostics and tests).
uint8_t ZAPPER_GetState(void);

#ifdef __cplusplus
}
#endif

static_assert(sizeof(ZAPPER_MonitorStart_t) == 20, "SI monitor start record is 20 bytes");
static_assert(offsetof(ZAPPER_MonitorStart_t, m_abT2Para) == 3, "DVB-T2 parameters at 3");
static_assert(offsetof(ZAPPER_MonitorStart_t, m_stService) == 8, "service key at 8");

#endif
