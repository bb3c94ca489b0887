/*
 * Copies teletext blocks and unpacks subtitle regions into planes of fixed size that the object
 * owns. Each drawing call checks its input first, then points the shared descriptor at its own
 * planes, then writes the pixels, so a refused call leaves the previous drawing as it was. A
 * drawing also drops the clear flag of its plane pair, which is what makes the next clear do its
 * work.
 */
#include "caption_planes.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

namespace {

uint8_t *ZeroPlane(size_t bytes) {
    void *plane = std::calloc(bytes, 1);
    if (plane == nullptr) {
        throw std::bad_alloc();
    }
    return static_cast<uint8_t *>(plane);
}

// Pixel value of the packed pixel at t of its byte, p pixels a byte of depth
// bits each; -1 where only the mask is marked.
int PackedPixel(uint8_t byte, uint32_t depth, uint32_t p, uint32_t t) {
    // At depth 4, byte 0xA7 gives 0xA for t 0 and 7 for t 1; at depth 2, byte 0xB4 gives 2, 3, 1,
    // 0. The leftmost pixel sits in the highest bits.
    switch (p) {
    case 1:
        return byte;
    case 2:
        return (byte >> (depth * (p - 1 - t))) & 0x0F;
    case 4:
        return (byte >> (depth * (p - 1 - t))) & 0x03;
    default:
        return -1;
    }
}

} // namespace

// If a later allocation throws, the planes already held are freed by their unique_ptr.
CaptionPlanes::CaptionPlanes()
    : m_glyphIndex(ZeroPlane(kGlyphPlaneBytes)), m_glyphFlag(ZeroPlane(kGlyphPlaneBytes)),
      m_subtitle(ZeroPlane(kSubtitlePlaneBytes)), m_subtitleMask(ZeroPlane(kSubtitlePlaneBytes)) {}

bool CaptionPlanes::DrawTeletextBlock(uint16_t x, uint16_t y, const Bitmap_T &bitmap) {
    const uint64_t width = bitmap.width;
    const uint64_t height = bitmap.height;
    const bool empty = width == 0 || height == 0;
    if (!empty && (bitmap.pixels == nullptr || bitmap.mask == nullptr)) {
        return false;
    }
    Bitmap_T &copy = m_descriptor.bitmap;
    copy.pixels = m_glyphIndex.get();
    copy.mask = m_glyphFlag.get();
    copy.depth = bitmap.depth;
    copy.header = bitmap.header;
    copy.kind = bitmap.kind;
    copy.height = bitmap.height;
    copy.width = bitmap.width;
    // An empty block changes the descriptor but no plane, so the clear flag stays as it is.
    if (empty) {
        return true;
    }
    m_teletextClear = false;
    if (y > 0) {
        // Row 2 starts at byte 984. Row 1011 starts at 497412, where 252 bytes are left; row 1012
        // would start past the end, and the test below also keeps the subtraction from wrapping. x
        // plays no part in this branch.
        const uint64_t start = uint64_t{y} * kGlyphStride;
        if (start < kGlyphPlaneBytes) {
            const size_t run =
                static_cast<size_t>(std::min(width * height, kGlyphPlaneBytes - start));
            std::memcpy(m_glyphIndex.get() + start, bitmap.pixels, run);
            std::memcpy(m_glyphFlag.get() + start, bitmap.mask, run);
        }
        return true;
    }
    // Must come before kGlyphStride - x, which is unsigned and would wrap for a larger x.
    if (x >= kGlyphStride) {
        return true;
    }
    const uint64_t columns = std::min<uint64_t>(width, kGlyphStride - x);
    for (uint64_t row = 0; row < height; ++row) {
        const uint64_t at = x + row * kGlyphStride;
        if (at >= kGlyphPlaneBytes) {
            break;
        }
        const size_t bytes = static_cast<size_t>(std::min(columns, kGlyphPlaneBytes - at));
        // The source moves on by the full width even when columns is cut, so the next row still
        // starts at its own first pixel.
        std::memcpy(m_glyphIndex.get() + at, bitmap.pixels + row * width, bytes);
        std::memcpy(m_glyphFlag.get() + at, bitmap.mask + row * width, bytes);
    }
    return true;
}

bool CaptionPlanes::DrawSubtitleRegion(uint16_t w, uint16_t h, uint16_t x, uint16_t y,
                                       const SubtitleRegionBitmap &region) {
    const Bitmap_T &bitmap = region.bitmap;
    const uint64_t width = bitmap.width;
    const uint64_t height = bitmap.height;
    // The depth test guards the division below. The size tests bound every write: a pixel inside w
    // x h has an index below w * h, which is at most the plane's size.
    if (w == 0 || h == 0 || w > kSubtitleMaxWidth || h > kSubtitleMaxHeight || bitmap.depth == 0 ||
        (width != 0 && height != 0 && bitmap.pixels == nullptr)) {
        return false;
    }
    const uint32_t depth = bitmap.depth;
    // Depth 1 gives 8 pixels a byte, 2 gives 4, 4 gives 2, and 5 or more gives 1.
    const uint32_t perByte = depth > 8 ? 1 : 8 / depth;

    Bitmap_T &copy = m_descriptor.bitmap;
    copy.pixels = m_subtitle.get();
    copy.mask = m_subtitleMask.get();
    copy.depth = static_cast<uint8_t>(std::min<uint32_t>(depth, 8));
    copy.last = bitmap.last;
    copy.header = bitmap.header;
    copy.kind = bitmap.kind;
    copy.height = bitmap.height;
    copy.width = bitmap.width;
    copy.x = bitmap.x;
    copy.y = bitmap.y;
    std::memcpy(m_descriptor.clut, region.clut, sizeof(m_descriptor.clut));

    m_subtitleClear = false;
    // The source position runs on over pixels outside the display.
    for (uint64_t row = 0; row < height && y + row < h; ++row) {
        const size_t line = static_cast<size_t>((y + row) * w);
        for (uint64_t column = 0; column < width && x + column < w; ++column) {
            // Pixels are counted on from row to row without padding: with width 5 at depth 4, the
            // first pixel of row 1 is number 5, the second half of byte 2.
            const uint64_t index = row * width + column;
            const int value = PackedPixel(bitmap.pixels[index / perByte], depth, perByte,
                                          static_cast<uint32_t>(index % perByte));
            const size_t at = line + static_cast<size_t>(x + column);
            // At depth 1 the colour index from an earlier drawing stays and the mask alone is set.
            if (value >= 0) {
                m_subtitle[at] = static_cast<uint8_t>(value);
            }
            m_subtitleMask[at] = 1;
        }
    }
    return true;
}

void CaptionPlanes::ClearTeletext() {
    if (m_teletextClear) {
        return;
    }
    std::memset(m_glyphIndex.get(), 0, kGlyphPlaneBytes);
    std::memset(m_glyphFlag.get(), 0, kGlyphPlaneBytes);
    m_teletextClear = true;
}

// The descriptor is left alone, so after a clear it still describes the last region drawn.
void CaptionPlanes::ClearSubtitle() {
    if (m_subtitleClear) {
        return;
    }
    std::memset(m_subtitle.get(), 0, kSubtitlePlaneBytes);
    std::memset(m_subtitleMask.get(), 0, kSubtitlePlaneBytes);
    m_subtitleClear = true;
}

// The returned address is the same for each call, and the next call overwrites what it points at.
Rect_T *CaptionPlanes::SetRectangle(const Rect_T *rect) {
    m_rectangle = rect != nullptr ? *rect : Rect_T{};
    return &m_rectangle;
}
