/*
 * Builds caption inputs in memory for tests and reduces rendered pictures to a foreground mask.
 * The page structs own their pixel planes, and their constructors point a bitmap record at them,
 * so later Set calls show through the record with no further setup. The planes must keep their
 * size and outlive any use of the record.
 */
#include "caption_pictures.h"

#include <QBuffer>

#include <cstring>

namespace tavello::test {

TeletextPage::TeletextPage() {
    bitmap.header = CAPTION_BITMAP_HEADER;
    bitmap.kind = CAPTION_BITMAP_TELETEXT;
    bitmap.width = kTeletextViewWidth;
    bitmap.height = kTeletextViewHeight;
    bitmap.depth = 8;
    // Raw pointers into this page's own vectors: resizing a vector could leave them dangling.
    bitmap.pixels = index.data();
    bitmap.mask = flag.data();
}

void TeletextPage::Set(int column, int row, uint8_t paletteIndex, uint8_t foreground) {
    // Row-major without a range check: at width 492, column 3 of row 2 is 2 * 492 + 3 = 987.
    const size_t p = size_t(row) * kTeletextViewWidth + size_t(column);
    index[p] = paletteIndex;
    flag[p] = foreground;
}

void TeletextPage::Fill(uint8_t paletteIndex, uint8_t foreground) {
    std::fill(index.begin(), index.end(), paletteIndex);
    std::fill(flag.begin(), flag.end(), foreground);
}

std::array<CaptionPaletteEntry, CAPTION_PALETTE_ENTRIES> &TestPalette() {
    // Built on the first call and then shared by reference, so a change made by one test stays for
    // later callers.
    static std::array<CaptionPaletteEntry, CAPTION_PALETTE_ENTRIES> palette = [] {
        std::array<CaptionPaletteEntry, CAPTION_PALETTE_ENTRIES> entries{};
        for (auto &entry : entries) {
            entry[0] = entry[1] = entry[2] = 51;
            entry[3] = 255;
        }
        entries[0][0] = entries[0][1] = entries[0][2] = 0;
        entries[1][0] = 255;
        entries[1][1] = entries[1][2] = 0;
        entries[2][1] = 255;
        entries[2][0] = entries[2][2] = 0;
        return entries;
    }();
    return palette;
}

SubtitlePage::SubtitlePage(int w, int h)
    : width(w), height(h), index(size_t(w) * size_t(h)), mask(size_t(w) * size_t(h)) {
    region.bitmap.header = CAPTION_BITMAP_HEADER;
    region.bitmap.kind = kBitmapKindSubtitleRegion;
    region.bitmap.width = static_cast<uint32_t>(w);
    region.bitmap.height = static_cast<uint32_t>(h);
    region.bitmap.depth = 8;
    region.bitmap.last = 1;
    region.bitmap.pixels = index.data();
    region.bitmap.mask = mask.data();
}

void SubtitlePage::Set(int column, int row, uint8_t clutIndex) {
    const size_t p = size_t(row) * size_t(width) + size_t(column);
    index[p] = clutIndex;
    // Marks the pixel even for clutIndex 0, so a set pixel differs from an untouched one.
    mask[p] = 1;
}

void SubtitlePage::SetColour(uint8_t clutIndex, uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
    region.clut[clutIndex][0] = r;
    region.clut[clutIndex][1] = g;
    region.clut[clutIndex][2] = b;
    region.clut[clutIndex][3] = a;
}

void *PngArray(const QImage &picture, long long *size) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    // The copy outlives the local bytes; whoever receives it must release it with delete[].
    auto *array = new uint8_t[size_t(bytes.size())];
    std::memcpy(array, bytes.constData(), size_t(bytes.size()));
    *size = bytes.size();
    return array;
}

QImage Filled(int w, int h, QColor colour) {
    QImage picture(w, h, QImage::Format_ARGB32);
    picture.fill(colour);
    return picture;
}

TeletextPlanes ForegroundPlanes(const QImage &page) {
    TeletextPlanes planes;
    // Gives four-byte pixels with plain alpha, which the QRgb cast below relies on.
    const QImage picture = page.convertToFormat(QImage::Format_ARGB32);
    for (uint32_t y = 0; y < kTeletextViewHeight && int(y) < picture.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(picture.constScanLine(int(y)));
        for (uint32_t x = 0; x < kTeletextViewWidth && int(x) < picture.width(); ++x) {
            // Alpha 254 already counts as background; pixels beyond the page size are ignored.
            planes.mask[y * kTeletextViewWidth + x] = qAlpha(line[x]) == 255 ? 1 : 0;
        }
    }
    return planes;
}

} // namespace tavello::test
