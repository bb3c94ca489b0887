// The elementary-stream records the play task builds from the PMT and hands
// to the caption glue.
#ifndef TAVELLO_PLAY_ES_INFO_H
#define TAVELLO_PLAY_ES_INFO_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

// Kinds of elementary stream.
enum {
    ES_KIND_OTHER = 0,
    ES_KIND_AUDIO = 1,
    ES_KIND_VIDEO = 2,
    ES_KIND_TELETEXT = 3,
    ES_KIND_DVB_SUBTITLE = 4,
    ES_KIND_TELETEXT_SUBTITLE = 5,
};

#define ES_PID_NONE 0x1FFF

typedef struct EsInfo {
    uint32_t kind;
    uint32_t languageIndex; // 1-16, 0 unknown
    uint16_t pid;
    uint8_t streamType;
    uint8_t spare;
} EsInfo;

// One item of a subtitling descriptor.
typedef struct DvbSubtitleEntry {
    EsInfo es; // kind 4
    uint8_t subtitlingType;
    uint8_t spare;
    uint16_t compositionPageId;
    uint16_t ancillaryPageId;
    uint8_t spare2[2];
} DvbSubtitleEntry;

#define TELETEXT_MAX_PAGES 10

// One page of a teletext descriptor.
typedef struct TeletextPageItem {
    uint8_t teletextType;
    uint8_t magazine; // 0 stands for 8
    uint8_t page;     // BCD
    uint8_t spare;
    uint8_t language[4]; // ISO 639 code ending in 0
} TeletextPageItem;

typedef struct TeletextEntry {
    EsInfo es; // kind 3
    uint8_t pageCount;
    TeletextPageItem pages[TELETEXT_MAX_PAGES];
    uint8_t spare[3];
} TeletextEntry;

#ifdef __cplusplus
static_assert(sizeof(EsInfo) == 12, "EsInfo layout");
static_assert(sizeof(DvbSubtitleEntry) == 20, "DVB subtitle entry layout");
static_assert(sizeof(TeletextEntry) == 96, "teletext entry layout");
#endif

#ifdef __cplusplus
}
#endif

#endif
