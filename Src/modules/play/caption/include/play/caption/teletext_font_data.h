// The teletext text font: its glyphs, made at build time from a bitmap font
// (see tools/teletext-font), and the national characters they cover. Glyph g shows the character of
// code g + 31 for g = 1-96; the glyphs after it show the national characters. Each glyph is 20 rows
// of at most 16 pixels, two rows to a 32-bit word: the first row of the pair in the low half, the
// second in the high half, bit 15 of a half the leftmost pixel.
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

// The national option sub-sets of the teletext G0 character set: the
// character each of the 13 national positions shows in each language. The
// font generator makes a glyph for every character named here, and the
// decoder builds its G0 tables from the same list.
constexpr uint32_t kNationalPositions = 13;
constexpr uint8_t kNationalCodes[kNationalPositions] = {
    0x23, 0x24, 0x40, 0x5B, 0x5C, 0x5D, 0x5E, 0x5F, 0x60, 0x7B, 0x7C, 0x7D, 0x7E,
};

// Indexed by the national option bits C12 C13 C14 read as a number.
constexpr uint32_t kNationalSets = 7;
constexpr char16_t kNationalCharacters[kNationalSets][kNationalPositions] = {
    // English: £ $ @ ← ½ → ↑ # ― ¼ ‖ ¾ ÷
    {u'\u00A3', u'$', u'@', u'\u2190', u'\u00BD', u'\u2192', u'\u2191', u'#', u'\u2015', u'\u00BC',
     u'\u2016', u'\u00BE', u'\u00F7'},
    // German: # $ § Ä Ö Ü ^ _ ° ä ö ü ß
    {u'#', u'$', u'\u00A7', u'\u00C4', u'\u00D6', u'\u00DC', u'^', u'_', u'\u00B0', u'\u00E4',
     u'\u00F6', u'\u00FC', u'\u00DF'},
    // Swedish, Finnish, Hungarian: # ¤ É Ä Ö Å Ü _ é ä ö å ü
    {u'#', u'\u00A4', u'\u00C9', u'\u00C4', u'\u00D6', u'\u00C5', u'\u00DC', u'_', u'\u00E9',
     u'\u00E4', u'\u00F6', u'\u00E5', u'\u00FC'},
    // Italian: £ $ é ° ç → ↑ # ù à ò è ì
    {u'\u00A3', u'$', u'\u00E9', u'\u00B0', u'\u00E7', u'\u2192', u'\u2191', u'#', u'\u00F9',
     u'\u00E0', u'\u00F2', u'\u00E8', u'\u00EC'},
    // French: é ï à ë ê ù î # è â ô û ç
    {u'\u00E9', u'\u00EF', u'\u00E0', u'\u00EB', u'\u00EA', u'\u00F9', u'\u00EE', u'#', u'\u00E8',
     u'\u00E2', u'\u00F4', u'\u00FB', u'\u00E7'},
    // Portuguese, Spanish: ç $ ¡ á é í ó ú ¿ ü ñ è à
    {u'\u00E7', u'$', u'\u00A1', u'\u00E1', u'\u00E9', u'\u00ED', u'\u00F3', u'\u00FA', u'\u00BF',
     u'\u00FC', u'\u00F1', u'\u00E8', u'\u00E0'},
    // Czech, Slovak: # ů č ť ž ý í ř é á ě ú š
    {u'#', u'\u016F', u'\u010D', u'\u0165', u'\u017E', u'\u00FD', u'\u00ED', u'\u0159', u'\u00E9',
     u'\u00E1', u'\u011B', u'\u00FA', u'\u0161'},
};

// Code 0x7F shows a solid block in every set.
constexpr char16_t kBlockCharacter = u'\u25A0';

} // namespace tavello::caption::teletext

#endif
