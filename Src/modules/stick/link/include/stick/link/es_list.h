// The decoder's stream list: the streams of one service that the play task
// wants decoded, carried by the decoder events and the decoder requests.
#ifndef TAVELLO_STICK_ES_LIST_H
#define TAVELLO_STICK_ES_LIST_H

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

#ifdef __cplusplus
}
#endif

#endif
