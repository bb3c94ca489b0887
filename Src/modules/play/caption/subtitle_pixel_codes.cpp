// The pixel code strings as the DVB subtitling standard codes them: single
// pixels, short runs, runs of colour 0, long runs and the end of string;
// and the packed pixel writes.
#include "subtitle_pixel_codes.h"

#include "subtitle_buffers.h"

#include <algorithm>
#include <cstring>

namespace tavello::caption::subtitle {
namespace {

// Decodes run-length coded pixel strings into runs of a length and a colour code, and paints runs
// into packed pixels. NextRun picks a decoder by code size; the decoder pulls prefix bits from a
// BitReader and returns its run through Emit. The reader keeps the partly used byte between calls,
// so one reader has to serve a whole string. WritePixels clips a run to its line before touching
// memory.
bool Emit(PixelRun *run, uint32_t length, uint32_t code) {
    *run = PixelRun{length, static_cast<uint8_t>(code)};
    return true;
}

bool Next2Bit(BitReader &bits, PixelRun *run) {
    uint32_t code = bits.Bits(2);
    if (code != 0) {
        return Emit(run, 1, code);
    }
    if (bits.Bits(1) == 1) {
        // The length bits precede the colour bits, and the evaluation order of function arguments
        // is not fixed, so the length is read into a local first. Bits 00 1 010 11 give 3 + 2 = 5
        // pixels of colour 3.
        uint32_t length = 3 + bits.Bits(3);
        return Emit(run, length, bits.Bits(2));
    }
    if (bits.Bits(1) == 1) {
        // A zero code is the escape, so a single pixel of colour 0 needs this longer form.
        return Emit(run, 1, 0);
    }
    switch (bits.Bits(2)) {
    case 0:
        return false; // end of string
    case 1:
        return Emit(run, 2, 0);
    case 2: {
        // Runs of 12 to 27 pixels; the default case takes 29 to 284.
        uint32_t length = 12 + bits.Bits(4);
        return Emit(run, length, bits.Bits(2));
    }
    default: {
        uint32_t length = 29 + bits.Bits(8);
        return Emit(run, length, bits.Bits(2));
    }
    }
}

bool Next4Bit(BitReader &bits, PixelRun *run) {
    uint32_t code = bits.Bits(4);
    if (code != 0) {
        return Emit(run, 1, code);
    }
    if (bits.Bits(1) == 0) {
        // Values 1 to 7 stand for 3 to 9 pixels of colour 0; shorter runs of it have their own
        // codes below.
        uint32_t length = bits.Bits(3);
        return length != 0 && Emit(run, length + 2, 0); // 0: end of string
    }
    if (bits.Bits(1) == 0) {
        uint32_t length = 4 + bits.Bits(2);
        return Emit(run, length, bits.Bits(4));
    }
    switch (bits.Bits(2)) {
    case 0:
        return Emit(run, 1, 0);
    case 1:
        return Emit(run, 2, 0);
    case 2: {
        uint32_t length = 9 + bits.Bits(4);
        return Emit(run, length, bits.Bits(4));
    }
    default: {
        uint32_t length = 25 + bits.Bits(8);
        return Emit(run, length, bits.Bits(4));
    }
    }
}

bool Next8Bit(BitReader &bits, PixelRun *run) {
    uint32_t code = bits.Bits(8);
    if (code != 0) {
        return Emit(run, 1, code);
    }
    if (bits.Bits(1) == 0) {
        // Unlike the 4-bit form, the count is used without an offset, giving 1 to 127 pixels of
        // colour 0.
        uint32_t length = bits.Bits(7);
        return length != 0 && Emit(run, length, 0); // 0: end of string
    }
    uint32_t length = bits.Bits(7);
    return Emit(run, length, bits.Bits(8));
}

} // namespace

uint32_t BitReader::Bits(uint32_t count) {
    uint32_t value = 0;
    for (uint32_t i = 0; i < count; ++i) {
        // A byte is fetched only when its first bit is wanted, so the underlying reader never runs
        // ahead of the string. Once data run out the flag stays set, and the 0 returned is no real
        // value.
        if (bitsLeft_ == 0) {
            if (!in_.has(1)) {
                exhausted_ = true;
                return 0;
            }
            byte_ = in_.readU8();
            bitsLeft_ = 8;
        }
        --bitsLeft_;
        value = value << 1 | (byte_ >> bitsLeft_ & 1u);
    }
    return value;
}

bool NextRun(BitReader &bits, uint32_t codeBits, PixelRun *run) {
    bool more = codeBits == 2   ? Next2Bit(bits, run)
                : codeBits == 4 ? Next4Bit(bits, run)
                                : Next8Bit(bits, run);
    // Missing bits read as 0 and can still form a plausible run, so a run that needed them is
    // dropped.
    return more && !bits.Exhausted();
}

// Packed pixel writes: whole bytes where a run covers them, single pixels at
// its ends.
namespace {

// Value must fit in depth bits or it spills into its neighbours. Value 2 at depth 2 gives 0xAA.
uint8_t RepeatedInByte(uint8_t value, uint8_t depth) {
    uint8_t byte = 0;
    for (uint32_t shift = 0; shift < 8; shift += depth) {
        byte = static_cast<uint8_t>(byte | value << shift);
    }
    return byte;
}

void SetPixel(uint8_t *pixels, uint64_t index, uint8_t depth, uint8_t value) {
    uint32_t perByte = 8u / depth;
    // The leftmost pixel sits in the high bits: index 5 at depth 2 is the second pixel of byte 1,
    // with shift 4 and mask 0x30.
    uint32_t shift = 8u - depth * (static_cast<uint32_t>(index % perByte) + 1);
    uint8_t mask = static_cast<uint8_t>(((1u << depth) - 1) << shift);
    uint8_t &byte = pixels[index / perByte];
    byte = static_cast<uint8_t>((byte & ~mask) | ((value << shift) & mask));
}

} // namespace

uint64_t PixelAreaBytes(uint32_t width, uint32_t height, uint8_t depth) {
    // Widening depth first makes the product 64-bit. Rows share bytes, so only the total is
    // rounded up: 3 x 3 pixels at depth 2 are 18 bits, or 3 bytes.
    return (uint64_t{depth} * width * height + 7) / 8;
}

void WritePixels(Region &region, uint32_t line, uint32_t column, uint32_t count, uint8_t value) {
    if (line >= region.height || column >= region.width) {
        return;
    }
    count = std::min(count, region.width - column);
    uint8_t *pixels = PixelsOf(region.area);
    uint8_t depth = region.depth;
    uint32_t perByte = 8u / depth;
    uint64_t index = uint64_t{line} * region.width + column;
    for (; count > 0 && index % perByte != 0; --count) {
        SetPixel(pixels, index++, depth, value);
    }
    // Here index is on a byte boundary or count is 0. At depth 4, 6 pixels from index 3 become one
    // single pixel, two whole bytes and one last pixel.
    uint32_t wholeBytes = count / perByte;
    std::memset(pixels + index / perByte, RepeatedInByte(value, depth), wholeBytes);
    index += uint64_t{wholeBytes} * perByte;
    for (count -= wholeBytes * perByte; count > 0; --count) {
        SetPixel(pixels, index++, depth, value);
    }
}

void FillRegion(Region &region, uint8_t value) {
    uint64_t bytes = PixelAreaBytes(region.width, region.height, region.depth);
    std::memset(PixelsOf(region.area), RepeatedInByte(value, region.depth), bytes);
    region.area->drawn = 1;
}

} // namespace tavello::caption::subtitle
