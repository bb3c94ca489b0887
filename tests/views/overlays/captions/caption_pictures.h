// Caption records and pictures of the caption view tests: teletext page
// planes with their drawing record, a palette, subtitle region records with
// a colour table, and encoded pictures as the controller hands them over.
#ifndef TAVELLO_TESTS_VIEWS_OVERLAYS_CAPTIONS_CAPTION_PICTURES_H
#define TAVELLO_TESTS_VIEWS_OVERLAYS_CAPTIONS_CAPTION_PICTURES_H

#include "subtitle_region_bitmap.h"
#include "teletext_page_text.h"

#include "play/caption/caption_osd.h"
#include "play/caption/caption_palette.h"

#include <QColor>
#include <QImage>

#include <array>
#include <vector>

namespace tavello::test {

// A teletext page of 492 x 500 pixels and the kind-1 record over it.
struct TeletextPage {
    std::vector<uint8_t> index = std::vector<uint8_t>(kTeletextViewWidth * kTeletextViewHeight);
    std::vector<uint8_t> flag = std::vector<uint8_t>(kTeletextViewWidth * kTeletextViewHeight);
    Bitmap_T bitmap{};

    TeletextPage();
    void Set(int column, int row, uint8_t paletteIndex, uint8_t foreground);
    // Every pixel of the page.
    void Fill(uint8_t paletteIndex, uint8_t foreground);
};

// Entry 0 black, 1 red, 2 green, the rest dark grey; alpha 255 each.
std::array<CaptionPaletteEntry, CAPTION_PALETTE_ENTRIES> &TestPalette();

// A subtitle page of a display w x h: index plane, mask plane and the
// kind-4 region record with its colour table.
struct SubtitlePage {
    int width;
    int height;
    std::vector<uint8_t> index;
    std::vector<uint8_t> mask;
    SubtitleRegionBitmap region{};

    SubtitlePage(int w, int h);
    void Set(int column, int row, uint8_t clutIndex);
    void SetColour(uint8_t clutIndex, uint8_t r, uint8_t g, uint8_t b, uint8_t a);
};

// The encoded (PNG) form of a picture in a fresh array, as the controller
// hands it to the overlay; its size in *size.
void *PngArray(const QImage &picture, long long *size);
QImage Filled(int w, int h, QColor colour);

// The page view of a rendered teletext picture: its alpha-255 pixels are
// the foreground.
TeletextPlanes ForegroundPlanes(const QImage &page);

} // namespace tavello::test

#endif
