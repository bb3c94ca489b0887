// Decodes PNG files with libpng for the checks of the subtitle images, and
// encodes test images with the module's own writer.
#ifndef TAVELLO_TESTS_PLAY_PNG_READER_H
#define TAVELLO_TESTS_PLAY_PNG_READER_H

#include "streamkit/section_builder.h"
#include "subtitle_png.h"

#include <array>
#include <string>

namespace tavello::test {

using namespace tavello::streamkit;

using Rgba = std::array<uint8_t, 4>;

struct DecodedPng {
    bool ok = false;
    std::string error;
    uint32_t width = 0;
    uint32_t height = 0;
    std::vector<Rgba> pixels; // row after row

    Rgba At(uint32_t x, uint32_t y) const { return pixels[size_t{y} * width + x]; }
};

// Reads the file with libpng, which checks every chunk CRC and the zlib
// stream's Adler-32, and converts it to RGBA.
DecodedPng DecodePng(const Bytes &png);

// The PNG the module's image writer makes of the source; empty when it
// refuses it.
Bytes EncodePng(const SubtitleImageSource &source);

} // namespace tavello::test

#endif
