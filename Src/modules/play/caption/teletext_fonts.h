// The caption module's font table: six fonts, of which teletext draws with
// the text font (4) and the mosaic font (5). Fonts 0-3 are used by nothing
// and share the text font's glyphs.
#ifndef TAVELLO_PLAY_CAPTION_TELETEXT_FONTS_H
#define TAVELLO_PLAY_CAPTION_TELETEXT_FONTS_H

#include "play/caption/teletext_font_data.h"

namespace tavello::caption::teletext {

constexpr uint32_t kFontCount = 6;
constexpr uint32_t kTextFont = 4;
constexpr uint32_t kMosaicFont = 5;

struct CaptionFont {
    uint32_t kind;
    uint8_t flag;
    uint8_t glyphWidth;
    uint8_t glyphHeight;
    uint8_t spare;
    uint32_t glyphCount;
    const uint32_t (*glyphs)[kGlyphWords];
    uint32_t zero;
    const uint8_t *widths; // pixels per glyph
};

// Computes the mosaic glyphs and fills the table; done once.
void SetUpFonts();
const CaptionFont &Font(uint32_t font);

// One row of a glyph: bit 15 is the leftmost pixel.
inline uint16_t GlyphRow(const CaptionFont &font, uint8_t glyph, uint32_t row) {
    return static_cast<uint16_t>(font.glyphs[glyph][row / 2] >> (row % 2 == 0 ? 0 : 16));
}

inline bool PixelSet(uint16_t rowBits, uint32_t column) {
    return (rowBits >> (15 - column) & 1) != 0;
}

} // namespace tavello::caption::teletext

#endif
