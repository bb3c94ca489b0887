// The modules Middleware_Init starts and the stick-state handlers post to
// that live in the libraries built on this one (service information and
// playback); the program links them all.
#ifndef TAVELLO_STICK_MIDDLEWARE_NEIGHBOURS_H
#define TAVELLO_STICK_MIDDLEWARE_NEIGHBOURS_H

#include "stick/app/tuner_neighbours.h"

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

int SEARCH_Init(void);
int PSISI_Init(void);
int PES_Init(void);
int EPG_Init(void);
int CHANNEL_Init(void);
int MONITOR_Init(void);
int MONITOR_Psisi_Init(void);
int PLAY_Init(void);
int ZAPPER_Init(void);
int ST_Init(void);

void MONITOR_StopStatusMonitor(uint8_t type);
int PLAY_SendMsg(uint32_t command, const void *data, uint32_t length);

#ifdef __cplusplus
}
#endif

namespace tavello::middleware {

// Commands and arguments of the neighbours that the handlers use.
inline constexpr uint32_t kSearchReset = 7;
inline constexpr uint32_t kZapperReset = 9;
inline constexpr uint32_t kPlayEsClose = 7;
inline constexpr uint8_t kBothStatusMonitors = 2;

} // namespace tavello::middleware

#endif
