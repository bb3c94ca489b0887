// Entry points of the modules that the PSI/SI module and the service lists
// post to: the channel scan, the zapper, the SI version monitor, the
// programme guide's section intake and the host-control resource. Each post
// copies the data; the caller keeps its own buffer.
#ifndef TAVELLO_SI_SI_NEIGHBOURS_H
#define TAVELLO_SI_SI_NEIGHBOURS_H

#include "ciresource/hc_resource.h"
#include "si/zapper.h"

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

// Channel scan (task "Search").
enum {
    SEARCH_CMD_RECEIVE_PSI = 5,
    SEARCH_CMD_RECEIVE_PSI_TIMEOUT = 6,
    SEARCH_CMD_UPDATE_TUNE_PARAM = 10,
};
int SEARCH_SendCmd(uint32_t command, const void *data, int length);

// SI version monitor (task "Monitorpsisi").
enum {
    MONITOR_PSISI_CMD_START = 2, // the zapper's start record (ZAPPER_MonitorStart_t)
    MONITOR_PSISI_CMD_STOP = 3,
    MONITOR_PSISI_CMD_RECEIVE = 4,
    MONITOR_PSISI_CMD_RECEIVE_TIMEOUT = 5,
};
int MONITOR_PsisiSendCmd(uint32_t command, const void *data, uint32_t length);

// Programme guide: one EIT section of the given type (1 present/following,
// 2 present/following other, 3 schedule, 4 schedule other); 1 when posted.
int EPG_SendCmd(int32_t handle, uint32_t type, const uint8_t *section, uint32_t length);

#ifdef __cplusplus
}
#endif

#endif
