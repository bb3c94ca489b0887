// Where the playback graph's source filter reads the stream from: a hook
// that the TS fan-out points at the chunk ring.
#ifndef TAVELLO_STICK_TS_DATA_SOURCE_H
#define TAVELLO_STICK_TS_DATA_SOURCE_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

// Fills buffer (at least 0xBC00 bytes) and sets the length; 0 or -1.
typedef int (*TsDataHook)(uint32_t *length, uint8_t *buffer);

// Installs a non-null hook; 0, or -1 for null.
int TsDataSourceSetHook(TsDataHook hook);
// The hook's result; -1 with length 0 while no hook is installed.
int TsDataSourceRead(uint32_t *length, uint8_t *buffer);

#ifdef __cplusplus
}
#endif

#endif
