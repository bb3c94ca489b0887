// The font table and the mosaic font, which is computed from the 2 x 3 cell
// pattern of each mosaic code: contiguous at the code, separated at the code
// + 128.
#include "teletext_fonts.h"

#include <atomic>

namespace tavello::caption::teletext {
namespace {

constexpr uint8_t kKindText = 6;
constexpr uint8_t kKindMosaic = 7;
constexpr uint8_t kFontHeight = 20;
constexpr uint8_t kFontWidth = 16;
constexpr uint32_t kSeparated = 0x80;

// Cell rows of the three sextant bands and the columns of the two halves.
constexpr uint32_t kBandTop[3] = {0, 7, 13};
constexpr uint32_t kBandEnd[3] = {7, 13, 20};
constexpr uint32_t kHalfLeft[2] = {0, 6};
constexpr uint32_t kHalfEnd[2] = {6, 12};
// A separated sextant leaves this much of its area free at its left and
// bottom.
constexpr uint32_t kGap = 2;
// The code bit of each sextant: left and right of the top, middle and bottom
// band.
constexpr uint8_t kSextantBits[3][2] = {{0x01, 0x02}, {0x04, 0x08}, {0x10, 0x40}};

uint32_t g_mosaicGlyphs[kGlyphCount][kGlyphWords];
uint8_t g_widths[kGlyphCount];
CaptionFont g_fonts[kFontCount];
std::atomic<bool> g_ready{false};

bool IsMosaicCode(uint32_t code) {
    return (code >= 0x20 && code <= 0x3F) || (code >= 0x60 && code <= 0x7F);
}

void SetPixel(uint32_t (&words)[kGlyphWords], uint32_t row, uint32_t column) {
    words[row / 2] |= uint32_t{1} << ((row % 2 == 0 ? 0 : 16) + 15 - column);
}

void FillSextant(uint32_t (&words)[kGlyphWords], uint32_t band, uint32_t half, bool separated) {
    uint32_t left = kHalfLeft[half] + (separated ? kGap : 0);
    uint32_t end = kBandEnd[band] - (separated ? kGap : 0);
    for (uint32_t row = kBandTop[band]; row < end; ++row) {
        for (uint32_t column = left; column < kHalfEnd[half]; ++column) {
            SetPixel(words, row, column);
        }
    }
}

void MakeMosaicGlyph(uint32_t code, bool separated) {
    uint32_t(&words)[kGlyphWords] = g_mosaicGlyphs[code | (separated ? kSeparated : 0)];
    for (uint32_t band = 0; band < 3; ++band) {
        for (uint32_t half = 0; half < 2; ++half) {
            if ((code & kSextantBits[band][half]) != 0) {
                FillSextant(words, band, half, separated);
            }
        }
    }
}

CaptionFont MakeFont(uint8_t kind, uint8_t width, uint8_t height, uint32_t count,
                     const uint32_t (*glyphs)[kGlyphWords]) {
    return CaptionFont{kind, 1, width, height, 0, count, glyphs, 0, g_widths};
}

} // namespace

void SetUpFonts() {
    if (g_ready) {
        return;
    }
    for (uint32_t code = 0; code < 0x80; ++code) {
        if (IsMosaicCode(code)) {
            MakeMosaicGlyph(code, false);
            MakeMosaicGlyph(code, true);
        }
    }
    for (uint8_t &width : g_widths) {
        width = kCellWidth;
    }
    g_fonts[0] = MakeFont(2, 32, 22, kGlyphCount, kTextFontGlyphs);
    g_fonts[1] = MakeFont(1, 16, 18, kGlyphCount, kTextFontGlyphs);
    g_fonts[2] = MakeFont(3, 32, 32, 12, kTextFontGlyphs);
    g_fonts[3] = g_fonts[0];
    g_fonts[kTextFont] = MakeFont(kKindText, kFontWidth, kFontHeight, kGlyphCount, kTextFontGlyphs);
    g_fonts[kMosaicFont] =
        MakeFont(kKindMosaic, kFontWidth, kFontHeight, kGlyphCount, g_mosaicGlyphs);
    g_ready = true;
}

const CaptionFont &Font(uint32_t font) {
    return g_fonts[font < kFontCount ? font : kTextFont];
}

} // namespace tavello::caption::teletext
