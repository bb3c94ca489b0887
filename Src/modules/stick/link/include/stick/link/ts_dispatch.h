// TS fan-out: every chunk the TS reader receives is copied into the chunk
// ring, to "Demux_Task" for the section and PES filters and, until the
// scrambling analysis is done, to "Analysis_Task". The reader never waits:
// a full queue drops its copy.
#ifndef TAVELLO_STICK_TS_DISPATCH_H
#define TAVELLO_STICK_TS_DISPATCH_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

// Installs the fan-out as the USB TS callback and the chunk ring as the TS
// data hook, starts the scrambling analysis and clears the demultiplexer; 1.
int TS_DispatchInit(void);
// Creates "Demux_Task"; until then the demultiplexer's copies are dropped. 0.
int DemuxTaskStart(void);
// The fan-out, called by the TS reader thread. Chunks beyond 0xBC00 bytes
// are cut to that length.
void TS_DispatchChunk(const uint8_t *chunk, uint32_t length);

// Running totals of the fan-out.
typedef struct TS_DispatchStats {
    uint64_t demuxBytes;     // bytes "Demux_Task" has filtered
    uint64_t demuxChunks;    // chunks "Demux_Task" has filtered
    uint64_t demuxDrops;     // chunks that did not reach "Demux_Task"
    uint64_t analysisCopies; // chunks handed to "Analysis_Task"
} TS_DispatchStats;
void TS_GetDispatchStats(TS_DispatchStats *stats);

#ifdef __cplusplus
}
#endif

#endif
