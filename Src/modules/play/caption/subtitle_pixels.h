// Writing pixels into a region's packed pixel area.
#ifndef TAVELLO_PLAY_CAPTION_SUBTITLE_PIXELS_H
#define TAVELLO_PLAY_CAPTION_SUBTITLE_PIXELS_H

#include "subtitle_records.h"

#include <stdint.h>

namespace tavello::caption::subtitle {

// Bytes of the packed pixels of a region (rows without gaps).
uint64_t PixelAreaBytes(uint32_t width, uint32_t height, uint8_t depth);

// Sets count pixels of one line from column on to value; what lies beyond
// the region's right edge or below its last line is left alone.
void WritePixels(Region &region, uint32_t line, uint32_t column, uint32_t count, uint8_t value);

// Sets the whole area to value.
void FillRegion(Region &region, uint8_t value);

} // namespace tavello::caption::subtitle

#endif
