// A DVB-subtitle region as the caption module draws it (kind 4): the
// drawing record followed by the region's colour table. The controller's
// subtitle descriptor has the same form; the subtitle overlay reads the
// colours behind the Bitmap_T it is given.
#ifndef TAVELLO_APP_SUBTITLE_REGION_BITMAP_H
#define TAVELLO_APP_SUBTITLE_REGION_BITMAP_H

#include "play/caption/caption_osd.h"

#include <cstddef>
#include <cstdint>
#include <type_traits>

inline constexpr uint32_t kBitmapKindSubtitleRegion = 4;
inline constexpr size_t kSubtitleColourCount = 256;

struct SubtitleRegionBitmap {
    Bitmap_T bitmap;
    // R, G, B, A of each colour-table index.
    uint8_t clut[kSubtitleColourCount][4];
};

static_assert(std::is_standard_layout<SubtitleRegionBitmap>::value,
              "a Bitmap_T pointer to a region is a pointer to its record");
static_assert(offsetof(SubtitleRegionBitmap, bitmap) == 0, "the record comes first");

#endif
