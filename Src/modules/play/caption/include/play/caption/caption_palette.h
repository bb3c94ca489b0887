// The module's palette: 256 RGBA entries shared by the teletext renderers and
// the subtitle images, with the depth byte that goes with it and the Y, Cr,
// Cb form of the entries converted last.
#ifndef TAVELLO_PLAY_CAPTION_CAPTION_PALETTE_H
#define TAVELLO_PLAY_CAPTION_CAPTION_PALETTE_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define CAPTION_PALETTE_ENTRIES 256

typedef uint8_t CaptionPaletteEntry[4]; // R, G, B, A

// The palette's address, and its depth byte, 0 when no mode is open or the
// open mode's decoder is not initialised. In the teletext modes the teletext
// palette is set up first.
void module_GetPalette(CaptionPaletteEntry **palette, uint8_t *depth);

#ifdef __cplusplus
}

namespace tavello::caption::palette {

CaptionPaletteEntry *Entries();
void SetRgba(uint32_t index, uint8_t r, uint8_t g, uint8_t b, uint8_t a);
void SetYcrcb(uint32_t index, uint8_t y, uint8_t cr, uint8_t cb);
void ClearYcrcb();
// The default colour map of the teletext standard in entries 0-31 and again
// in 32-63, a dark grey everywhere else; depth 8.
void SetUpTeletext();

} // namespace tavello::caption::palette
#endif

#endif
