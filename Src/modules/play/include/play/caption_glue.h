// The caption glue: starting and stopping teletext, teletext subtitles and
// DVB subtitles, the teletext page functions, the palette, and the feeds the
// play task, the PES filters and the source filter use.
#ifndef TAVELLO_PLAY_CAPTION_GLUE_H
#define TAVELLO_PLAY_CAPTION_GLUE_H

#include "play/caption/caption_palette.h"
#include "play/es_info.h"

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

// Creates the locks, gives the caption module its host functions and drawing
// forwarders and initialises its decoders; the subtitle decoder's result.
int ST_Init(void);
void ST_Deinit(void);

// Each start stops whatever caption runs first. 0, -1 for an entry of the
// wrong kind (nothing is stopped then), or the error of opening the mode.
int ST_StartDvbSubtitle(DvbSubtitleEntry entry);
int ST_StartTeletext(TeletextEntry entry);
// Shows page magazine x 100 + the BCD page (magazine 0 standing for 8).
int ST_StartTeletextSubtitle(TeletextEntry entry, uint8_t magazine, uint8_t page);
// 0 when nothing of the kind ran, else the result of closing the mode.
int ST_StopDvbSubtitle(void);
int ST_StopTeletext(void);
int ST_StopTeletextSubtitle(void);
// The three stops; their results or-ed together.
int ST_StopAllCaption(void);

// Teletext pages 100-899.
void ST_TeletextDownPage(void);
void ST_TeletextUpPage(void);
void ST_TeletextGoToIndexPage(void);
void ST_TeletextOriginalPage(void);
void ST_TeletextSetPage(uint32_t page);
void ST_TeletextResetPage(void);
uint32_t ST_TeletextGetPage(void);

// The palette address, and the depth byte (0 when no caption runs).
void ST_GetPalette(CaptionPaletteEntry **palette, uint8_t *depth);

// One PES packet from the PES filter task.
int ST_FeedPes(const uint8_t *data, uint32_t length);
// The audio PID whose time stamps time the subtitles.
uint16_t ST_SetAudioPid(uint16_t pid);
// One transport-stream chunk on its way to the graph.
int ST_FeedAudioPts(const uint8_t *data, uint32_t length);

#ifdef __cplusplus
}
#endif

#endif
