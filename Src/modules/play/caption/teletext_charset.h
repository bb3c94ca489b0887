// The teletext character tables: G0 maps a 7-bit code to a text-font glyph
// (one table per national option sub-set, and the plain table used before
// the first page header), G1 a mosaic code to a mosaic-font glyph.
#ifndef TAVELLO_PLAY_CAPTION_TELETEXT_CHARSET_H
#define TAVELLO_PLAY_CAPTION_TELETEXT_CHARSET_H

#include <stdint.h>

namespace tavello::caption::teletext {

// National option sub-sets by the control bits C12-C14: EN 300 706 clause
// 15.2.
constexpr uint32_t kEnglishSet = 0;
constexpr uint32_t kGermanSet = 1;
constexpr uint32_t kFrenchSet = 4;
// The national option bits 1 1 1 name no sub-set.
constexpr uint32_t kNoNationalSet = 7;
// The table without national characters.
constexpr uint32_t kPlainSet = 7;

constexpr uint8_t kSpaceGlyph = 1;
// Control positions of a G0 table show this glyph.
constexpr uint8_t kControlGlyph = 32;
constexpr uint8_t kFirstDigitGlyph = 17; // digit d is glyph d + 17
constexpr uint8_t kLastDigitGlyph = kFirstDigitGlyph + 9;

// Builds the G0 tables from the font's characters; done once.
void BuildCharacterTables();
// set: 0-6 a national sub-set, kPlainSet the plain table.
uint8_t G0Glyph(uint32_t set, uint8_t code);
// The mosaic-font glyph of a mosaic code (separated at code + 128); the G1
// mosaic set of EN 300 706 clause 15.
inline uint8_t G1Glyph(uint8_t code, bool separated) {
    return static_cast<uint8_t>(separated ? code | 0x80 : code);
}

inline bool IsDigitGlyph(uint8_t glyph) {
    return glyph >= kFirstDigitGlyph && glyph <= kLastDigitGlyph;
}

inline uint8_t DigitGlyph(uint32_t digit) {
    return static_cast<uint8_t>(kFirstDigitGlyph + digit);
}

} // namespace tavello::caption::teletext

#endif
