// The decoder's stream list and the decoder requests that carry it to
// "DecoderPlay_Task". The stream list holds the streams of one service that
// the play task wants decoded; the decoder events carry it too. Each request
// carries a heap copy of the list. Posting never blocks; when the task's
// queue is full the oldest waiting request is dropped to make room.
#ifndef TAVELLO_STICK_DECODER_BRIDGE_H
#define TAVELLO_STICK_DECODER_BRIDGE_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define ES_LIST_MAX_ENTRIES 16

typedef struct EsListEntry {
    uint32_t decodeFlag; // 1 in every filled entry
    uint32_t pid;
    uint32_t streamType;
} EsListEntry;

typedef struct EsList {
    EsListEntry entries[ES_LIST_MAX_ENTRIES]; // filled from index 0 without gaps
    uint16_t count;
    uint16_t programNumber;
} EsList;

#ifdef __cplusplus
static_assert(sizeof(EsListEntry) == 12, "EsList entry layout");
static_assert(sizeof(EsList) == 196, "EsList layout");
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
