// Fills and text runs in the header row and in the screen buffers.
#include "teletext_draw.h"

#include "caption_draw.h"
#include "caption_host.h"
#include "teletext_fonts.h"
#include "teletext_links.h"
#include "teletext_screen.h"

#include <algorithm>

namespace tavello::caption::teletext {
namespace {

uint32_t RunHeight(const TextRun &run) {
    return run.doubleHeight ? kDoubleRowHeight : kRowHeight;
}

// Adds up the font's width of each glyph, so the result equals the distance ForEachPixel advances
// over the same run.
uint32_t RunWidth(const TextRun &run) {
    uint32_t width = 0;
    const CaptionFont &font = Font(run.font);
    for (uint32_t i = 0; i < run.count; ++i) {
        width += font.widths[run.glyphs[i]];
    }
    return width;
}

// Calls pixel(x, y, set) for every pixel of the run, from its own origin.
template <typename Pixel> void ForEachPixel(const TextRun &run, Pixel pixel) {
    const CaptionFont &font = Font(run.font);
    uint32_t height = RunHeight(run);
    uint32_t left = 0;
    for (uint32_t i = 0; i < run.count; ++i) {
        uint8_t glyph = run.glyphs[i];
        for (uint32_t y = 0; y < height; ++y) {
            // Double height reads each glyph row twice: y 0 and 1 give row 0, y 38 and 39 give row
            // 19.
            uint16_t bits = GlyphRow(font, glyph, run.doubleHeight ? y / 2 : y);
            for (uint32_t column = 0; column < font.widths[glyph]; ++column) {
                pixel(left + column, y, PixelSet(bits, column));
            }
        }
        left += font.widths[glyph];
    }
}

// The area clipped to the body, in buffer rows; false when nothing is left.
bool ClipToBody(Area area, Area *clipped) {
    // Rows above the body and pixels beyond the page edges are cut off: x 480 with width 24 on the
    // 492-pixel page leaves 12 columns. An area wholly outside ends with a width or height of zero
    // or less, which the return value reports.
    int32_t top = std::max<int32_t>(area.y, kBodyTop);
    int32_t bottom = std::min<int32_t>(area.y + area.height, kPageHeight);
    int32_t left = std::max<int32_t>(area.x, 0);
    int32_t right = std::min<int32_t>(area.x + area.width, kPageWidth);
    *clipped = Area{left, top - static_cast<int32_t>(kBodyTop), right - left, bottom - top};
    return clipped->width > 0 && clipped->height > 0;
}

void FillHeader(Area area, uint8_t colour) {
    int32_t right = std::min<int32_t>(area.x + area.width, kPageWidth);
    // A negative x is refused, not clipped, since the rectangle's fields are unsigned 16-bit; only
    // the right edge is trimmed to the page.
    if (area.x < 0 || right <= area.x || area.height <= 0) {
        return;
    }
    Rect_T rect{static_cast<uint16_t>(area.x), 0, static_cast<uint16_t>(right - area.x),
                static_cast<uint16_t>(area.height)};
    draw::FillBox(&rect, colour);
}

void DrawIntoBody(const TextRun &run) {
    Area body{};
    if (!ClipToBody(Area{run.x, run.y, static_cast<int32_t>(RunWidth(run)),
                         static_cast<int32_t>(RunHeight(run))},
                    &body)) {
        return;
    }
    uint8_t foreground = ShownColour(run.foreground);
    uint8_t background = ShownColour(run.background);
    // Held until the function returns, so the pixel writes and the link search happen under one
    // access.
    ScreenAccess screen;
    ForEachPixel(run, [&](uint32_t x, uint32_t y, bool set) {
        int32_t column = run.x + static_cast<int32_t>(x);
        // Signed, because a run that starts above the body gives negative rows here, which the
        // test below drops.
        int32_t row = run.y + static_cast<int32_t>(y) - static_cast<int32_t>(kBodyTop);
        if (column < body.x || column >= body.x + body.width || row < body.y ||
            row >= body.y + body.height) {
            return;
        }
        size_t at = static_cast<size_t>(row) * kPageWidth + static_cast<size_t>(column);
        screen.Indexes()[at] = set ? foreground : background;
        // The mask tells glyph pixels (1) from background (0), which the colour index cannot do
        // when both colours are equal.
        screen.Mask()[at] = set ? 1 : 0;
    });
    FindLinks(run);
}

} // namespace

uint8_t ShownColour(uint8_t index) {
    if (index >= kFirstFlashColour && index <= kLastFlashColour) {
        // Flash indexes repeat the eight colours: 40 % 8 is 0 and gives 32, while 47 and 103 both
        // give 39.
        return static_cast<uint8_t>(kFirstColour + index % 8);
    }
    return index;
}

void FillArea(Area area, uint8_t colour) {
    uint8_t shown = ShownColour(colour);
    {
        // This access ends with the block, before a header fill goes to the user interface; the
        // body fill below takes its own.
        ScreenAccess screen;
        RemoveLinksIn(area);
    }
    // An area starting at y 0 goes to the header whole, however tall; such a call leaves the body
    // buffers untouched.
    if (area.y == 0) {
        FillHeader(area, shown);
        return;
    }
    Area body{};
    if (!ClipToBody(area, &body)) {
        return;
    }
    ScreenAccess screen;
    for (int32_t row = body.y; row < body.y + body.height; ++row) {
        size_t at = static_cast<size_t>(row) * kPageWidth + static_cast<size_t>(body.x);
        std::fill_n(screen.Indexes() + at, body.width, shown);
        // A filled area is all background, so the mask left by earlier text has to be cleared with
        // it.
        std::fill_n(screen.Mask() + at, body.width, uint8_t{0});
    }
}

void DrawTextRun(const TextRun &run) {
    if (run.count == 0) {
        return;
    }
    if (run.y == 0) {
        SendRunBitmap(run);
    } else {
        DrawIntoBody(run);
    }
}

void SendRunBitmap(const TextRun &run) {
    uint32_t width = RunWidth(run);
    uint32_t height = RunHeight(run);
    if (width == 0) {
        return;
    }
    size_t bytes = size_t{width} * height;
    auto *pixels = static_cast<uint8_t *>(host::MemoryAllocate(bytes));
    auto *mask = static_cast<uint8_t *>(host::MemoryAllocate(bytes));
    // Nothing is drawn unless both buffers were obtained; if only one was, it is still freed
    // below.
    if (pixels != nullptr && mask != nullptr) {
        uint8_t foreground = ShownColour(run.foreground);
        uint8_t background = ShownColour(run.background);
        ForEachPixel(run, [&](uint32_t x, uint32_t y, bool set) {
            // Rows are packed at the run's own width, not at the page width used by the screen
            // buffers.
            pixels[size_t{y} * width + x] = set ? foreground : background;
            mask[size_t{y} * width + x] = set ? 1 : 0;
        });
        Bitmap_T bitmap = GlyphBitmap(width, height, pixels, mask);
        draw::Bitmap(0, 0, run.x, run.y, &bitmap);
    }
    host::MemoryFree(pixels);
    host::MemoryFree(mask);
}

} // namespace tavello::caption::teletext
