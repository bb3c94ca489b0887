// What the caption module draws, kept for the teletext view and the
// subtitle overlay: two glyph planes of teletext rows, a subtitle plane of
// colour-table indexes with a mask of the pixels written since the last
// clear, the drawing descriptor handed to the views, and the last rectangle
// to clear. Every write is bounded by its plane. A clear of planes nothing
// was drawn into since their last clear costs nothing (a stop clears them
// more than once). Not locked itself: its owner serialises the calls.
#ifndef TAVELLO_APP_CAPTION_PLANES_H
#define TAVELLO_APP_CAPTION_PLANES_H

#include "subtitle_region_bitmap.h"

#include "play/caption/caption_osd.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>

class CaptionPlanes {
public:
    // Glyph planes: row r of a teletext block starts at byte r x 492.
    static constexpr uint32_t kGlyphStride = 492;
    static constexpr size_t kGlyphPlaneBytes = 497664;
    // The teletext view reads this much of them.
    static constexpr uint32_t kTeletextViewRows = 500;
    // Subtitle plane and mask: the largest display; row r of a display w
    // pixels wide starts at byte r x w.
    static constexpr uint32_t kSubtitleMaxWidth = 1920;
    static constexpr uint32_t kSubtitleMaxHeight = 1080;
    static constexpr size_t kSubtitlePlaneBytes = size_t{kSubtitleMaxWidth} * kSubtitleMaxHeight;

    CaptionPlanes();

    // A block of teletext rows (kind 1): y above 0 takes width x height bytes
    // of each of the bitmap's planes as one run from row y, cut at the
    // plane's end; y 0 takes each row to column x of its own row, cut at
    // column 492 and at the plane's end. The descriptor becomes the block's,
    // over the glyph planes. False, with nothing changed, when a plane to
    // copy has no data.
    bool DrawTeletextBlock(uint16_t x, uint16_t y, const Bitmap_T &bitmap);
    // A DVB-subtitle region (kind 4) at (x, y) of a display w x h: its packed
    // pixels (depth bits each, rows not byte-aligned; 1 to 8 bits, more read
    // as 8) go into the subtitle plane and 1 into the mask at each pixel
    // inside the display; a depth of 1 marks the mask alone. The descriptor
    // becomes the region's, with its colour table, over the subtitle plane.
    // False, with nothing changed, for a display larger than the plane or
    // empty, a depth of 0, or pixels without data.
    bool DrawSubtitleRegion(uint16_t w, uint16_t h, uint16_t x, uint16_t y,
                            const SubtitleRegionBitmap &region);
    void ClearTeletext();
    void ClearSubtitle();

    // The rectangle to clear: a copy of rect, all zero for none.
    Rect_T *SetRectangle(const Rect_T *rect);

    // The descriptor of the last drawing; its data pointers point at the
    // planes of its kind, and fields its kind does not set keep the values
    // of the last drawing that did.
    SubtitleRegionBitmap *Descriptor() { return &m_descriptor; }

    const uint8_t *GlyphIndexPlane() const { return m_glyphIndex.get(); }
    const uint8_t *GlyphFlagPlane() const { return m_glyphFlag.get(); }
    const uint8_t *SubtitlePlane() const { return m_subtitle.get(); }
    const uint8_t *SubtitleMask() const { return m_subtitleMask.get(); }

private:
    // A plane comes from calloc: fresh pages are zero already, so the 5 MB
    // cost nothing until drawn into (the window builds them at its start).
    struct FreePlane {
        void operator()(uint8_t *plane) const { std::free(plane); }
    };
    using Plane = std::unique_ptr<uint8_t[], FreePlane>;

    Plane m_glyphIndex;
    Plane m_glyphFlag;
    Plane m_subtitle;
    Plane m_subtitleMask;
    SubtitleRegionBitmap m_descriptor{};
    Rect_T m_rectangle{};
    // Whether the planes hold nothing but zeros.
    bool m_teletextClear = true;
    bool m_subtitleClear = true;
};

#endif
