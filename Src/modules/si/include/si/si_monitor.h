// The SI version monitor (task "Monitorpsisi"): collects NIT, SDT, PAT and
// the PMTs of the stream that plays into the monitor list, asks the user
// interface to update the channel list when they differ from the original
// list, and then waits for a new version of any of those tables. A new
// version of the playing service's PMT goes to the play task at once.
#ifndef TAVELLO_SI_SI_MONITOR_H
#define TAVELLO_SI_SI_MONITOR_H

#include "si/zapper.h"

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

// Commands (SM_TaskMsg).
enum {
    MONITOR_PSISI_CMD_ENABLE = 0,
    MONITOR_PSISI_CMD_DISABLE = 1,
    MONITOR_PSISI_CMD_START = 2, // the zapper's start record (ZAPPER_MonitorStart_t)
    MONITOR_PSISI_CMD_STOP = 3,
    MONITOR_PSISI_CMD_RECEIVE = 4,         // a table the monitor waits for (PSI/SI module)
    MONITOR_PSISI_CMD_RECEIVE_TIMEOUT = 5, // a table that did not come in time
    MONITOR_PSISI_CMD_UPDATE_CONFIRM = 6,  // 1 byte: 1 update the list, 0 do not
    MONITOR_PSISI_CMD_SAVE_LIST_NAME = 7,  // channel-list folder (no effect)
};

// Bits 16 to 31 of a RECEIVE or RECEIVE_TIMEOUT command: the collection the
// result belongs to (PSISI_GetMonitorCollection() while its table was
// locked); the monitor drops the results of a collection it has closed.
#define MONITOR_PSISI_COLLECTION_SHIFT 16

enum {
    MONITOR_PSISI_OFF = 0,
    MONITOR_PSISI_READY = 1,
    MONITOR_PSISI_STOPPED = 2,
    MONITOR_PSISI_RUNNING = 3,
};

#define MONITOR_PSISI_NIT_TIMEOUT_MS 10000

// Creates the task: 0; 1 when it has run before.
int MONITOR_Psisi_Init(void);
// Posts the command with a heap copy of the data: the queue's result (1
// posted), -1 before the task exists or when no copy can be made.
int MONITOR_PsisiSendCmd(uint32_t command, const void *data, uint32_t length);
// The monitor state (g_bMonitorPsisiStart), for diagnostics and tests.
uint8_t MONITOR_PsisiGetState(void);

#ifdef __cplusplus
}
#endif

#endif
