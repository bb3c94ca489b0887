// Teletext subtitles: each received row of the subtitle page becomes one
// PNG image per boxed run, queued with the PTS of its PES packet for the
// subtitle display.
#ifndef TAVELLO_PLAY_CAPTION_TELETEXT_SUBTITLE_H
#define TAVELLO_PLAY_CAPTION_TELETEXT_SUBTITLE_H

#include <stdint.h>

namespace tavello::caption::teletext {

// Offsets of the images on the 720 x 576 display.
constexpr uint16_t kSubtitleLeft = 121;
constexpr uint16_t kSubtitleTopDoubleHeight = 21;
constexpr uint16_t kSubtitleTopNormal = 23;
constexpr uint32_t kSubtitleDisplayMs = 4000;

// The national option bits of the subtitle page's header; 7 means English.
void SelectSubtitleSet(uint32_t national);
// Draws one row (a unit) of the subtitle page; false when the row cache
// holds it unchanged and nothing was drawn.
bool DrawSubtitleRow(const uint8_t *unit, uint64_t pts);

} // namespace tavello::caption::teletext

#endif
