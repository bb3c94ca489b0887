// G0 tables: the plain table maps codes 0x20-0x7F to glyphs 1-96; each
// national table replaces the 13 national positions by the glyphs of its
// language's characters.
#include "teletext_charset.h"

#include "play/caption/teletext_font_data.h"

#include <atomic>

namespace tavello::caption::teletext {
namespace {

constexpr uint32_t kCodes = 128;
constexpr uint8_t kFirstPrintable = 0x20;
// Subtracting this takes code 0x20 to glyph 1, the space, and '0' (0x30) to glyph 17, the first
// digit glyph.
constexpr uint8_t kCodeToGlyph = 31;

uint8_t g_g0[kNationalSets + 1][kCodes];
std::atomic<bool> g_built{false};

// Searches the font from glyph 1 upwards and returns the first match; a character the font lacks
// becomes a space.
uint8_t GlyphShowing(char16_t character) {
    for (uint32_t glyph = 1; glyph < kGlyphCount; ++glyph) {
        if (kTextFontCharacters[glyph] == character) {
            return static_cast<uint8_t>(glyph);
        }
    }
    return kSpaceGlyph;
}

void BuildPlain(uint8_t (&table)[kCodes]) {
    for (uint32_t code = 0; code < kCodes; ++code) {
        table[code] =
            code < kFirstPrintable ? kControlGlyph : static_cast<uint8_t>(code - kCodeToGlyph);
    }
}

} // namespace

void BuildCharacterTables() {
    if (g_built) {
        return;
    }
    for (uint32_t set = 0; set <= kNationalSets; ++set) {
        BuildPlain(g_g0[set]);
    }
    // The national glyphs overwrite plain ones, so this pass must follow the first; the last table
    // is left plain.
    for (uint32_t set = 0; set < kNationalSets; ++set) {
        for (uint32_t i = 0; i < kNationalPositions; ++i) {
            g_g0[set][kNationalCodes[i]] = GlyphShowing(kNationalCharacters[set][i]);
        }
    }
    g_built = true;
}

uint8_t G0Glyph(uint32_t set, uint8_t code) {
    // A set above 7 falls back to the plain table, and bit 7 of the code is dropped: 0xC1 reads
    // entry 0x41.
    return g_g0[set <= kPlainSet ? set : kPlainSet][code & 0x7F];
}

} // namespace tavello::caption::teletext
