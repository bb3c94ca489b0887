// The run-length coded pixel strings of DVB subtitle objects (2, 4 and 8
// bits per pixel), read one run at a time.
#ifndef TAVELLO_PLAY_CAPTION_SUBTITLE_PIXEL_CODES_H
#define TAVELLO_PLAY_CAPTION_SUBTITLE_PIXEL_CODES_H

#include "mpegts/byte_span.h"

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

} // namespace tavello::caption::subtitle

#endif
