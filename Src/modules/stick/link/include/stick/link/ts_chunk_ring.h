// The TS chunk ring between the TS reader and the playback graph's source
// filter: 3000 entries, the oldest chunk is dropped when it is full, so the
// reader never waits. The source filter reads the stream through a hook
// that the TS fan-out points at the ring.
#ifndef TAVELLO_STICK_TS_CHUNK_RING_H
#define TAVELLO_STICK_TS_CHUNK_RING_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define TS_CHUNK_RING_ENTRIES 3000
// The largest chunk: the reader's bulk transfer, and every get's buffer.
#define TS_CHUNK_MAX_BYTES 0xBC00

// Stores a copy of the chunk, of its first TS_CHUNK_MAX_BYTES when it is
// longer; nothing when no copy can be made.
void TS_ChunkRingPut(const uint8_t *chunk, uint32_t length);
// Waits for a chunk and moves it into buffer, which holds at least
// TS_CHUNK_MAX_BYTES bytes (no stored chunk is longer): 0 with the length
// set, or -1 with length 0 when the ring was emptied (flushed) meanwhile.
int TS_ChunkRingGet(uint32_t *length, uint8_t *buffer);
// Frees every chunk in the ring. Gets that were counted for them return at
// once with length 0.
void TS_ChunkRingFlush(void);
// How many flushes there were so far: a reader that took a chunk before a
// flush knows it to be of the stream before.
uint32_t TS_ChunkRingFlushCount(void);

// Where the playback graph's source filter reads the stream from. The hook
// fills buffer (at least 0xBC00 bytes) and sets the length; 0 or -1.
typedef int (*TsDataHook)(uint32_t *length, uint8_t *buffer);

// Installs a non-null hook; 0, or -1 for null.
int TsDataSourceSetHook(TsDataHook hook);
// The hook's result; -1 with length 0 while no hook is installed.
int TsDataSourceRead(uint32_t *length, uint8_t *buffer);

#ifdef __cplusplus
}
#endif

#endif
