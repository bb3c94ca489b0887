// The subtitle image writer: stored-block PNG files from packed, palette
// indexed pixels, checked by decoding them with libpng.
#include "caption_fixture.h"
#include "png_reader.h"
#include "st_os_table.h"
#include "subtitle_png.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

namespace tavello::test {
namespace {

// Entry i: R i, G 255 - i, B i / 2, opaque.
struct TestPalette {
    TestPalette() {
        for (uint32_t i = 0; i < CAPTION_PALETTE_ENTRIES; ++i) {
            entries[i][0] = static_cast<uint8_t>(i);
            entries[i][1] = static_cast<uint8_t>(255 - i);
            entries[i][2] = static_cast<uint8_t>(i / 2);
            entries[i][3] = 255;
        }
    }
    Rgba operator[](uint32_t i) const {
        return {entries[i][0], entries[i][1], entries[i][2], entries[i][3]};
    }
    CaptionPaletteEntry entries[CAPTION_PALETTE_ENTRIES];
};

// The pixels in a heap block of exactly their size, so that a read past them
// is caught.
struct Source {
    // source points into pixels and into this object's own palette, so a Source must stay where it
    // was built for as long as source, or a copy of it, is in use.
    Source(const Bytes &bytes, uint32_t width, uint32_t height, uint32_t bits)
        : pixels(new uint8_t[bytes.size()]) {
        std::copy(bytes.begin(), bytes.end(), pixels.get());
        source = SubtitleImageSource{pixels.get(), width, height, bits, palette.entries};
    }
    std::unique_ptr<uint8_t[]> pixels;
    TestPalette palette;
    SubtitleImageSource source;
};

// The fixed 63 bytes are the signature (8), IHDR (25), IDAT framing (12), zlib header (2),
// Adler-32 (4) and IEND (12). Each row adds four bytes per pixel, a filter byte and a five-byte
// stored-block header, so a 1 x 1 image takes 63 + 10 = 73.
uint64_t PngSize(uint64_t width, uint64_t height) {
    return 63 + height * (4 * width + 6);
}

using SubtitlePng = CaptionTest;

TEST_F(SubtitlePng, OnePixelIsOneStoredFinalBlock) {
    Source one({7}, 1, 1, 8);
    Bytes png = EncodePng(one.source);
    ASSERT_EQ(73u, png.size());
    // Signature and IHDR take 33 bytes; the IDAT data follows its length and
    // type: zlib header, then the block header, LEN and NLEN.
    EXPECT_EQ(0, std::memcmp(png.data() + 37, "IDAT", 4));
    EXPECT_EQ(0x78, png[41]);
    EXPECT_EQ(0x01, png[42]);
    EXPECT_EQ(0x01, png[43]) << "BFINAL";
    // One filter byte and four RGBA bytes make 5. NLEN is its one's complement, 0xFFFF - 5 =
    // 0xFFFA, and both are stored low byte first.
    EXPECT_EQ(5, png[44] | png[45] << 8) << "LEN";
    EXPECT_EQ(0xFFFA, png[46] | png[47] << 8) << "NLEN";
    DecodedPng decoded = DecodePng(png);
    ASSERT_TRUE(decoded.ok) << decoded.error;
    EXPECT_EQ(one.palette[7], decoded.At(0, 0));
}

TEST_F(SubtitlePng, PackedPixelsMapLeftToRight) {
    struct Case {
        Bytes bytes;
        uint32_t width;
        uint32_t height;
        uint32_t bits;
        std::vector<uint8_t> expected; // palette entries, row after row
    };
    // The leftmost pixel takes the highest bits, so 0xAB at four bits gives entries 10 and 11. The
    // last case has 10 pixels of two bits, 20 bits in all, which leaves the low four bits of its
    // third byte unused.
    const Case cases[] = {
        {{0b00011011}, 4, 1, 2, {0, 1, 2, 3}},
        {{0b10100001}, 8, 1, 1, {1, 0, 1, 0, 0, 0, 0, 1}},
        {{0xAB, 0x0F}, 4, 1, 4, {10, 11, 0, 15}},
        {{0x12, 0xFE}, 2, 1, 16, {0x12, 0xFE}}, // sizes above 8 are read as 8
        // Rows are not padded: the second row starts inside the second byte.
        {{0b00011011, 0b11100100, 0b01100000}, 5, 2, 2, {0, 1, 2, 3, 3, 2, 1, 0, 1, 2}},
    };
    for (const Case &c : cases) {
        Source image(c.bytes, c.width, c.height, c.bits);
        DecodedPng decoded = DecodePng(EncodePng(image.source));
        ASSERT_TRUE(decoded.ok) << decoded.error;
        ASSERT_EQ(c.width, decoded.width);
        ASSERT_EQ(c.height, decoded.height);
        for (size_t i = 0; i < c.expected.size(); ++i) {
            EXPECT_EQ(image.palette[c.expected[i]], decoded.pixels[i])
                << c.bits << "-bit pixel " << i;
        }
    }
}

TEST_F(SubtitlePng, FullRegionIsReadToItsLastByte) {
    Bytes bytes(720 * 576);
    for (size_t i = 0; i < bytes.size(); ++i) {
        // 720 is not a multiple of 251, so neighbouring rows start at different entries and a
        // shifted row would show other colours.
        bytes[i] = static_cast<uint8_t>(i % 251);
    }
    Source region(bytes, 720, 576, 8);
    Bytes png = EncodePng(region.source);
    // The literal is worked out apart from PngSize: 576 rows of 4 * 720 + 6 = 2886 bytes, plus 63.
    ASSERT_EQ(1662399u, png.size());
    EXPECT_EQ(PngSize(720, 576), png.size());
    DecodedPng decoded = DecodePng(png);
    ASSERT_TRUE(decoded.ok) << decoded.error;
    EXPECT_EQ(region.palette[0], decoded.At(0, 0));
    // The last pixel has index 414719, and 414719 % 251 is entry 67.
    EXPECT_EQ(region.palette[(720 * 576 - 1) % 251], decoded.At(719, 575));
}

TEST_F(SubtitlePng, LargerSourceIsClippedToItsFirstColumnsAndRows) {
    const uint32_t width = 2500;
    const uint32_t height = 1200;
    Bytes bytes(size_t{width} * height);
    for (uint32_t y = 0; y < height; ++y) {
        for (uint32_t x = 0; x < width; ++x) {
            // The value depends on both x and y, so the decoded colours show whether the writer
            // steps through the source by its full width. Pixel (0, 1079) must be entry 3237 &
            // 0xFF = 165; stepping by the clipped width of 1920 would land on entry 68 instead.
            bytes[size_t{y} * width + x] = static_cast<uint8_t>((x + 3 * y) & 0xFF);
        }
    }
    Source large(bytes, width, height, 8);
    Bytes png = EncodePng(large.source);
    ASSERT_EQ(PngSize(1920, 1080), png.size());
    DecodedPng decoded = DecodePng(png);
    ASSERT_TRUE(decoded.ok) << decoded.error;
    ASSERT_EQ(1920u, decoded.width);
    ASSERT_EQ(1080u, decoded.height);
    // The four corners of the clipped image and one inner point are enough to tell clipping from
    // scaling or a moved origin.
    for (auto [x, y] :
         {std::pair<uint32_t, uint32_t>{0, 0}, {1919, 0}, {0, 1079}, {1919, 1079}, {1000, 700}}) {
        EXPECT_EQ(large.palette[(x + 3 * y) & 0xFF], decoded.At(x, y)) << x << "," << y;
    }
}

TEST_F(SubtitlePng, RgbWithoutAlpha) {
    const uint8_t rgb[] = {1, 2, 3, 4, 5, 6};
    uint8_t buffer[128];
    // The last argument 0 selects three-byte RGB input without alpha. Two pixels make a row of 6
    // bytes, and the filter byte brings LEN to 7.
    size_t written = PNG_Write(buffer, sizeof buffer, 2, 1, rgb, 0);
    ASSERT_EQ(63u + (3 * 2 + 6), written);
    EXPECT_EQ(7, buffer[44] | buffer[45] << 8) << "LEN of a 3-byte pixel row";
    DecodedPng decoded = DecodePng(Bytes(buffer, buffer + written));
    ASSERT_TRUE(decoded.ok) << decoded.error;
    // The file carries no alpha, so libpng fills in 255 when it converts to RGBA.
    EXPECT_EQ((Rgba{4, 5, 6, 255}), decoded.At(1, 0));
}

TEST_F(SubtitlePng, Refusals) {
    // Four pixels of two bits need one byte, so the sample itself is valid. Each refusal below
    // changes one thing in a copy of the source or in the arguments, which leaves that change as
    // the only cause.
    Source sample({0x55, 0x55}, 4, 1, 2);
    uint8_t *image = nullptr;
    uint32_t size = 0;
    // These sizes are refused, whereas 16 is accepted and read as 8 in PackedPixelsMapLeftToRight.
    for (uint32_t bits : {0u, 3u, 5u, 7u}) {
        SubtitleImageSource odd = sample.source;
        odd.bitsPerPixel = bits;
        EXPECT_EQ(-1, subtitleBitmapToPng(&odd, &image, &size)) << bits << " bits per pixel";
    }
    SubtitleImageSource empty = sample.source;
    empty.width = 0;
    EXPECT_EQ(-1, subtitleBitmapToPng(&empty, &image, &size));
    SubtitleImageSource noPixels = sample.source;
    noPixels.pixels = nullptr;
    EXPECT_EQ(-1, subtitleBitmapToPng(&noPixels, &image, &size));
    EXPECT_EQ(-1, subtitleBitmapToPng(&sample.source, nullptr, &size));
    // None of the refused calls has stored an image pointer, so there is nothing to free.
    EXPECT_EQ(nullptr, image);

    const uint8_t rgba[4] = {};
    // A 1 x 1 RGBA image needs 73 bytes, so this buffer is exactly one byte short and the writer
    // must return 0.
    uint8_t small[72];
    EXPECT_EQ(0u, PNG_Write(small, sizeof small, 1, 1, rgba, 1)) << "73 bytes do not fit in 72";
}

} // namespace
} // namespace tavello::test
