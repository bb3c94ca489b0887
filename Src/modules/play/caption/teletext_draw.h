// Drawing primitives of the teletext page: fills and text runs, in pixels
// of the 492 x 500 page view. The header row (y = 0) goes straight to the
// user interface; everything below it into the screen buffers.
#ifndef TAVELLO_PLAY_CAPTION_TELETEXT_DRAW_H
#define TAVELLO_PLAY_CAPTION_TELETEXT_DRAW_H

#include <stdint.h>

namespace tavello::caption::teletext {

// Palette indexes of the teletext colours.
constexpr uint8_t kBlack = 32;
constexpr uint8_t kCyan = 38;
constexpr uint8_t kWhite = 39;
constexpr uint8_t kFirstColour = 32;
constexpr uint8_t kFirstFlashColour = 40;
constexpr uint8_t kLastFlashColour = 103;
constexpr uint8_t kDoubleRowHeight = 40;

struct Area {
    int32_t x;
    int32_t y;
    int32_t width;
    int32_t height;
};

struct TextRun {
    const uint8_t *glyphs;
    uint32_t count;
    uint32_t font;
    uint16_t x;
    uint16_t y;
    uint8_t foreground;
    uint8_t background;
    bool doubleHeight; // 40 pixels, each glyph row twice
};

// The palette has no flashing colours: a flash index is written with the
// steady colour of the same teletext colour.
uint8_t ShownColour(uint8_t index);

// Removes the links inside the area, then fills it.
void FillArea(Area area, uint8_t colour);
// Foreground pixels of the glyphs over the background; in the body the run
// is then searched for links.
void DrawTextRun(const TextRun &run);
// The run as a bitmap of its own at (x, y).
void SendRunBitmap(const TextRun &run);

} // namespace tavello::caption::teletext

#endif
