// The palette, its Y/Cr/Cb companion table and the teletext colour map.
#include "play/caption/caption_palette.h"

#include "play/caption/caption_mode.h"

#include <cstring>

namespace tavello::caption::palette {
namespace {

struct YcrcbEntry {
    uint16_t y;
    uint16_t cr;
    uint16_t cb;
    uint16_t spare;
};
// Pins the entry at four 16-bit fields; the values stored in it are only 8 bits wide.
static_assert(sizeof(YcrcbEntry) == 8, "Y/Cr/Cb entry layout");

CaptionPaletteEntry g_palette[CAPTION_PALETTE_ENTRIES];
static_assert(sizeof(g_palette) == 256 * 4, "palette layout");
YcrcbEntry g_ycrcb[CAPTION_PALETTE_ENTRIES];
uint8_t g_depth = 8;

// The four CLUTs of eight colours of the teletext default colour map, as
// 4-bit R, G, B components: EN 300 706 clause 12.4 (colour map).
constexpr uint8_t kTeletextColourMap[32][3] = {
    {0x0, 0x0, 0x0}, {0xF, 0x0, 0x0}, {0x0, 0xF, 0x0}, {0xF, 0xF, 0x0}, {0x0, 0x0, 0xF},
    {0xF, 0x0, 0xF}, {0x0, 0xF, 0xF}, {0xF, 0xF, 0xF}, {0x0, 0x0, 0x0}, {0x7, 0x0, 0x0},
    {0x0, 0x7, 0x0}, {0x7, 0x7, 0x0}, {0x0, 0x0, 0x7}, {0x7, 0x0, 0x7}, {0x0, 0x7, 0x7},
    {0x7, 0x7, 0x7}, {0xF, 0x0, 0x5}, {0xF, 0x7, 0x0}, {0x0, 0xF, 0x7}, {0xF, 0xF, 0xB},
    {0x0, 0xC, 0xA}, {0x5, 0x0, 0x0}, {0x6, 0x5, 0x2}, {0xC, 0x7, 0x7}, {0x3, 0x3, 0x3},
    {0xF, 0x7, 0x7}, {0x7, 0xF, 0x7}, {0xF, 0xF, 0x7}, {0x7, 0x7, 0xF}, {0xF, 0x7, 0xF},
    {0x7, 0xF, 0xF}, {0xD, 0xD, 0xD},
};
// Spreads 4 bits over the full 8-bit range: 0x7 becomes 119.
constexpr uint8_t kNibbleScale = 17; // 0xF becomes 255
constexpr uint32_t kTeletextCopies = 2;
constexpr uint8_t kFillRed = 4;
constexpr uint8_t kFillGreenBlue = 8;

bool IsTeletextMode(uint32_t mode) {
    return mode == TELECAPTION_MODE || mode == SUBTITLETEXT_MODE;
}

} // namespace

CaptionPaletteEntry *Entries() {
    // Hands out the live table, not a copy, so what is written through the pointer shows up in
    // module_GetPalette too.
    return g_palette;
}

// The index is not checked: it must be below CAPTION_PALETTE_ENTRIES.
void SetRgba(uint32_t index, uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
    g_palette[index][0] = r;
    g_palette[index][1] = g;
    g_palette[index][2] = b;
    g_palette[index][3] = a;
}

void SetYcrcb(uint32_t index, uint8_t y, uint8_t cr, uint8_t cb) {
    g_ycrcb[index] = YcrcbEntry{y, cr, cb, 0};
}

void ClearYcrcb() {
    // ObjectOpen calls this for every mode it opens, so no values are carried over from the mode
    // before.
    std::memset(g_ycrcb, 0, sizeof g_ycrcb);
}

void SetUpTeletext() {
    // Fills the whole table first; the colour map then overwrites entries 0 to 63, and those from
    // 64 on keep this fill.
    for (uint32_t i = 0; i < CAPTION_PALETTE_ENTRIES; ++i) {
        SetRgba(i, kFillRed, kFillGreenBlue, kFillGreenBlue, 255);
    }
    constexpr uint32_t kColours = sizeof kTeletextColourMap / sizeof kTeletextColourMap[0];
    // Puts the 32 colours in twice, one set after the other. For copy 1 and colour 9, which is 7,
    // 0, 0, entry 41 becomes 119, 0, 0 with alpha 255.
    for (uint32_t copy = 0; copy < kTeletextCopies; ++copy) {
        for (uint32_t i = 0; i < kColours; ++i) {
            const uint8_t *rgb = kTeletextColourMap[i];
            SetRgba(copy * kColours + i, static_cast<uint8_t>(rgb[0] * kNibbleScale),
                    static_cast<uint8_t>(rgb[1] * kNibbleScale),
                    static_cast<uint8_t>(rgb[2] * kNibbleScale), 255);
        }
    }
    g_depth = 8;
}

} // namespace tavello::caption::palette

extern "C" void module_GetPalette(CaptionPaletteEntry **entries, uint8_t *depth) {
    namespace palette = tavello::caption::palette;
    uint32_t mode = module_GetMode();
    // Without an open mode and its initialised decoder the caller still gets the table's address,
    // but a depth of 0.
    bool ready = mode != DAFAULT_MODE && tavello::caption::IsDecoderInitialised(mode);
    // The teletext palette is built anew on each call, which overwrites whatever SetRgba or a
    // caller has put in the table since. In the bitmap subtitle mode the entries are left as they
    // are.
    if (ready && palette::IsTeletextMode(mode)) {
        palette::SetUpTeletext();
    }
    // Either pointer may be null when the caller wants only the other value.
    if (entries != nullptr) {
        *entries = palette::g_palette;
    }
    if (depth != nullptr) {
        *depth = ready ? palette::g_depth : 0;
    }
}
