// Reading the TS data source with a time limit. The source's read waits
// without limit, so it runs on a reader thread of its own, one read per
// request; a caller waits at most its time-out for the chunk and otherwise
// comes back empty-handed, and the chunk that arrives later is kept for the
// next call, unless the source stopped or the TS chunk ring was flushed
// since it was asked for: then it belongs to the stream before and is
// dropped. This keeps a graph stop from hanging when the stick is pulled.
#ifndef TAVELLO_GRAPH_TS_TIMED_READER_H
#define TAVELLO_GRAPH_TS_TIMED_READER_H

#include <stdint.h>

// Copies one chunk (at most capacity bytes) into buffer and returns its
// length; 0 when none came within timeoutMs (real time) or the source gave
// an empty read.
uint32_t TsTimedRead(uint8_t *buffer, uint32_t capacity, uint32_t timeoutMs);

// While set, reads come back empty at once and a waiting read gives up, so
// a stopping source does not wait for the stick; a chunk read before or
// arriving meanwhile is dropped.
void TsTimedReadSetStopping(bool stopping);

#endif
