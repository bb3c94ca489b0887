// Decoder requests to "DecoderPlay_Task": each carries a heap copy of the
// stream list. Posting never blocks; when the task's queue is full the
// oldest waiting request is dropped to make room.
#ifndef TAVELLO_STICK_DECODER_BRIDGE_H
#define TAVELLO_STICK_DECODER_BRIDGE_H

#include "stick/link/es_list.h"

#ifdef __cplusplus
extern "C" {
#endif

enum {
    DECODER_START_PLAY = 1,
    DECODER_STOP_PLAY = 2,
    DECODER_UPDATE_PLAY = 3,
};

// The task the requests go to; stored by the one who creates it.
void DecoderPlay_SetTaskId(uint32_t taskId);
uint32_t DecoderPlay_GetTaskId(void);

// 0 when posted; -1 when no copy could be made or the post failed.
int DecoderPlay_PostStart(const EsList *list);
int DecoderPlay_PostStop(const EsList *list);
int DecoderPlay_PostUpdate(const EsList *list);

#ifdef __cplusplus
}
#endif

#endif
