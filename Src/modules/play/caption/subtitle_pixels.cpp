// Packed pixel writes: whole bytes where a run covers them, single pixels at
// its ends.
#include "subtitle_pixels.h"

#include "subtitle_buffers.h"

#include <algorithm>
#include <cstring>

namespace tavello::caption::subtitle {
namespace {

// Paints single-colour runs and whole fills into the packed pixels of a region. Pixels are counted
// from the start of the area rather than of the line, because a line may begin in the middle of a
// byte. WritePixels uses SetPixel for partly covered bytes, where neighbours must survive, and a
// repeated byte for the rest.
uint8_t RepeatedInByte(uint8_t value, uint8_t depth) {
    uint8_t byte = 0;
    for (uint32_t shift = 0; shift < 8; shift += depth) {
        byte = static_cast<uint8_t>(byte | value << shift);
    }
    return byte;
}

void SetPixel(uint8_t *pixels, uint64_t index, uint8_t depth, uint8_t value) {
    uint32_t perByte = 8u / depth;
    uint32_t shift = 8u - depth * (static_cast<uint32_t>(index % perByte) + 1);
    // The mask confines the change to one pixel: at depth 4, index 2 has shift 4 and mask 0xF0 in
    // byte 1.
    uint8_t mask = static_cast<uint8_t>(((1u << depth) - 1) << shift);
    uint8_t &byte = pixels[index / perByte];
    byte = static_cast<uint8_t>((byte & ~mask) | ((value << shift) & mask));
}

} // namespace

uint64_t PixelAreaBytes(uint32_t width, uint32_t height, uint8_t depth) {
    return (uint64_t{depth} * width * height + 7) / 8;
}

void WritePixels(Region &region, uint32_t line, uint32_t column, uint32_t count, uint8_t value) {
    if (line >= region.height || column >= region.width) {
        return;
    }
    // The check above guarantees column < width, so this subtraction cannot wrap.
    count = std::min(count, region.width - column);
    uint8_t *pixels = PixelsOf(region.area);
    uint8_t depth = region.depth;
    uint32_t perByte = 8u / depth;
    uint64_t index = uint64_t{line} * region.width + column;
    for (; count > 0 && index % perByte != 0; --count) {
        SetPixel(pixels, index++, depth, value);
    }
    uint32_t wholeBytes = count / perByte;
    std::memset(pixels + index / perByte, RepeatedInByte(value, depth), wholeBytes);
    index += uint64_t{wholeBytes} * perByte;
    for (count -= wholeBytes * perByte; count > 0; --count) {
        SetPixel(pixels, index++, depth, value);
    }
}

void FillRegion(Region &region, uint8_t value) {
    uint64_t bytes = PixelAreaBytes(region.width, region.height, region.depth);
    // The fill also covers unused bits of the last byte, which belong to no pixel.
    std::memset(PixelsOf(region.area), RepeatedInByte(value, region.depth), bytes);
    region.area->drawn = 1;
}

} // namespace tavello::caption::subtitle
