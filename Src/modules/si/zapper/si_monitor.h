// The SI version monitor (task "Monitorpsisi"): collects NIT, SDT, PAT and
// the PMTs of the stream that plays into the monitor list, asks the user
// interface to update the channel list when they differ from the original
// list, and then waits for a new version of any of those tables. A new
// version of the playing service's PMT goes to the play task at once.
#ifndef TAVELLO_SI_SI_MONITOR_H
#define TAVELLO_SI_SI_MONITOR_H

#include "si/si_neighbours.h"

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

// Commands 2 to 5 are declared with MONITOR_PsisiSendCmd.
enum {
    MONITOR_PSISI_CMD_ENABLE = 0,
    MONITOR_PSISI_CMD_DISABLE = 1,
    MONITOR_PSISI_CMD_UPDATE_CONFIRM = 6, // 1 byte: 1 update the list, 0 do not
    MONITOR_PSISI_CMD_SAVE_LIST_NAME = 7, // channel-list folder (no effect)
};

enum {
    MONITOR_PSISI_OFF = 0,
    MONITOR_PSISI_READY = 1,
    MONITOR_PSISI_STOPPED = 2,
    MONITOR_PSISI_RUNNING = 3,
};

#define MONITOR_PSISI_NIT_TIMEOUT_MS 10000

// Creates the task: 0; 1 when it has run before.
int MONITOR_Psisi_Init(void);
// The monitor state (g_bMonitorPsisiStart), for diagnostics and tests.
uint8_t MONITOR_PsisiGetState(void);

#ifdef __cplusplus
}
#endif

#endif
