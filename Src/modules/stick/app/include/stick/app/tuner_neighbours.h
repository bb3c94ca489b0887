// The modules that the tuner task hands the stick's answers to: the channel
// scan, the zapper, the status monitors and the PSI/SI context. Each post
// copies the data; the caller keeps its own buffer.
#ifndef TAVELLO_STICK_TUNER_NEIGHBOURS_H
#define TAVELLO_STICK_TUNER_NEIGHBOURS_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

int SEARCH_SendCmd(uint32_t command, const void *data, int length);
int ZAPPER_SendMsg(uint32_t command, const void *data, uint32_t length);
// flag 1: the tuner locked; 0: a lock failed.
void MONITOR_SetLockedFlag(uint8_t flag);
// kind 0: signal-status answer, 1: lock-status answer.
int MONITOR_NotifySignStatus(uint8_t kind, const uint8_t *answer, uint32_t length);
int PSISI_SetCurSignal(uint8_t strength, uint8_t quality);

#ifdef __cplusplus
}
#endif

namespace tavello::tuner {

// Commands of the neighbours that carry the tuner's answers.
inline constexpr uint32_t kSearchLockAnswer = 3;   // the lock answer as received
inline constexpr uint32_t kSearchTunerStatus = 4;  // the signal-status answer
inline constexpr uint32_t kZapperLockAnswer = 1;   // the lock answer as received
inline constexpr uint32_t kZapperTunerStatus = 2;  // the lock-status answer
inline constexpr uint32_t kZapperResetAnswer = 3;  // the reset answer
inline constexpr uint8_t kMonitorSignalStatus = 0; // answer kinds of the monitor
inline constexpr uint8_t kMonitorLockStatus = 1;

} // namespace tavello::tuner

#endif
