// The play task: turns the PMT of the service being played into its table of
// elementary streams, hands the PMT to the module as CA PMT, chooses the
// video and the audio stream of the preferred language and announces
// decoder start, stop and audio update (events 20-22) and the stream
// languages (event 12).
#ifndef TAVELLO_PLAY_PLAY_H
#define TAVELLO_PLAY_PLAY_H

#include "play/es_info.h"

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

// Commands of the task "play".
enum {
    PLAY_CMD_PMT_DATA = 0,        // the PMT section, CRC included
    PLAY_CMD_AUDIO_CHANGE = 1,    // EsInfo of the wanted audio stream
    PLAY_CMD_AUDIO_LANGUAGE = 2,  // uint32 preferred language index
    PLAY_CMD_START_TELETEXT = 3,  // EsInfo of kind 3
    PLAY_CMD_STOP_TELETEXT = 4,   // none
    PLAY_CMD_SET_SUBTITLE = 5,    // EsInfo of kind 4 or 5
    PLAY_CMD_CLOSE_SUBTITLE = 6,  // EsInfo of kind 4 or 5
    PLAY_CMD_ES_CLOSE = 7,        // none
    PLAY_CMD_ES_DECODE_START = 8, // none
    PLAY_CMD_ES_DECODE_STOP = 9,  // none
};

// Language indexes the user interface passes.
#define PLAY_LANGUAGE_ENGLISH 1
#define PLAY_LANGUAGE_GERMAN 8
#define PLAY_LANGUAGE_NOT_LISTED 16

#define PLAY_MAX_ES 32

// Payload of event 12: the audio, teletext and subtitle streams with their
// languages.
typedef struct MoreInfo_t {
    uint16_t count;
    uint16_t spare;
    EsInfo items[PLAY_MAX_ES];
} MoreInfo_t;

// Clears the tables and creates the task the first time; 0.
int PLAY_Init(void);
// Posts the command with a heap copy of the data (none when data or length
// is 0): the queue's result (1 posted), -1 when no copy can be made.
int PLAY_SendMsg(uint32_t command, const void *data, uint32_t length);
// The preferred audio language for the next decoder start; 0. Any thread.
int PLAY_SetAudioLanguage(uint32_t languageIndex);

#ifdef __cplusplus
}
static_assert(sizeof(MoreInfo_t) == 388, "MoreInfo_t layout");
static_assert(offsetof(MoreInfo_t, items) == 4, "MoreInfo_t items at 4");
#endif

#endif
