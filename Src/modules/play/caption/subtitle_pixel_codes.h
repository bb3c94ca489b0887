// The run-length coded pixel strings of DVB subtitle objects (2, 4 and 8
// bits per pixel; EN 300 743 clause 7.2.5.2), read one run at a time, and
// the writing of pixels into a region's packed pixel area.
#ifndef TAVELLO_PLAY_CAPTION_SUBTITLE_PIXEL_CODES_H
#define TAVELLO_PLAY_CAPTION_SUBTITLE_PIXEL_CODES_H

#include "mpegts/byte_span.h"
#include "subtitle_records.h"

#include <stdint.h>

namespace tavello::caption::subtitle {

// Reads bits, most significant first, from the bytes of a reader; a string
// always ends on a byte boundary, so the reader has moved past every byte
// whose bits were used.
class BitReader {
public:
    explicit BitReader(mpegts::ByteSpan &in) : in_(in) {}
    uint32_t Bits(uint32_t count);
    bool Exhausted() const { return exhausted_; }

private:
    mpegts::ByteSpan &in_;
    uint8_t byte_ = 0;
    uint32_t bitsLeft_ = 0;
    bool exhausted_ = false;
};

struct PixelRun {
    uint32_t length;
    uint8_t code;
};

// The next run of a string of codes of the given size (2, 4 or 8 bits);
// false at the end of the string or of the data.
bool NextRun(BitReader &bits, uint32_t codeBits, PixelRun *run);

// Writes into a region's packed pixel area.

// Bytes of the packed pixels of a region (rows without gaps).
uint64_t PixelAreaBytes(uint32_t width, uint32_t height, uint8_t depth);

// Sets count pixels of one line from column on to value; what lies beyond
// the region's right edge or below its last line is left alone.
void WritePixels(Region &region, uint32_t line, uint32_t column, uint32_t count, uint8_t value);

// Sets the whole area to value.
void FillRegion(Region &region, uint8_t value);

} // namespace tavello::caption::subtitle

#endif
