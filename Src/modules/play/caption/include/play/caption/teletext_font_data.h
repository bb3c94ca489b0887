// The glyphs of the teletext text font, made at build time from a bitmap
// font (see tools/teletext-font). Glyph g shows the character of code g + 31
// for g = 1-96; the glyphs after it show the national characters. Each glyph
// is 20 rows of at most 16 pixels, two rows to a 32-bit word: the first row
// of the pair in the low half, the second in the high half, bit 15 of a half
// the leftmost pixel.
#ifndef TAVELLO_PLAY_CAPTION_TELETEXT_FONT_DATA_H
#define TAVELLO_PLAY_CAPTION_TELETEXT_FONT_DATA_H

#include <stdint.h>

namespace tavello::caption::teletext {

constexpr uint32_t kGlyphCount = 256;
constexpr uint32_t kGlyphRows = 20;
constexpr uint32_t kGlyphWords = kGlyphRows / 2;
constexpr uint32_t kCellWidth = 12;

extern const uint32_t kTextFontGlyphs[kGlyphCount][kGlyphWords];
// The character each glyph shows; 0 for a glyph that shows none.
extern const char16_t kTextFontCharacters[kGlyphCount];

} // namespace tavello::caption::teletext

#endif
