// The task "pes": whole PES packets of the caption streams, moved from the
// demultiplexer's thread to the caption module.
#ifndef TAVELLO_PLAY_PES_H
#define TAVELLO_PLAY_PES_H

#ifdef __cplusplus
extern "C" {
#endif

// Creates the slot locks and the task "pes" on the first call (0); a later
// call changes nothing (1).
int PES_Init(void);

#ifdef __cplusplus
}
#endif

#endif
