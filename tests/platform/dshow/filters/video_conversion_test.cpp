#include "bgra_converter.h"
#include "es_decoder.h"
#include "renderer_input.h"

extern "C" {
#include <libavutil/frame.h>
}

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

namespace tavello::filters {

// Found by argument-dependent lookup from the assertions.
bool operator==(const PictureRect &a, const PictureRect &b) {
    return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}
void PrintTo(const PictureRect &r, std::ostream *out) {
    *out << "{" << r.x << "," << r.y << " " << r.width << "x" << r.height << "}";
}

namespace {

TEST(PictureFitTest, LetterboxKeepsTheDisplayShapeAndStretchFillsTheWindow) {
    struct Case {
        int width, height, sarNum, sarDen, windowWidth, windowHeight;
        bool letterbox;
        PictureRect expected;
    } cases[] = {
        {1280, 720, 1, 1, 1920, 1080, true, {0, 0, 1920, 1080}},
        {720, 576, 16, 15, 1920, 1080, true, {240, 0, 1440, 1080}}, // 4:3 pillarbox
        {720, 576, 64, 45, 1920, 1080, true, {0, 0, 1920, 1080}},   // 16:9 anamorphic
        {1280, 720, 0, 1, 800, 800, true, {0, 175, 800, 450}},      // unknown shape: square
        {1280, 720, 1, 1, 801, 451, true, {0, 0, 800, 450}},        // odd sizes made even
        {720, 576, 16, 15, 1920, 1080, false, {0, 0, 1920, 1080}},
        {1280, 720, 1, 1, 0, 600, true, {0, 0, 0, 0}},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(FitPicture(c.width, c.height, c.sarNum, c.sarDen, c.windowWidth, c.windowHeight,
                             c.letterbox),
                  c.expected)
            << c.width << "x" << c.height << " in " << c.windowWidth << "x" << c.windowHeight;
    }
}

// A white 4:3 picture in YUV 4:2:0.
AvFramePtr WhitePicture(int width, int height) {
    AvFramePtr frame(av_frame_alloc());
    frame->width = width;
    frame->height = height;
    frame->format = AV_PIX_FMT_YUV420P;
    frame->sample_aspect_ratio = {1, 1};
    EXPECT_EQ(av_frame_get_buffer(frame.get(), 0), 0);
    std::memset(frame->data[0], 235, static_cast<size_t>(frame->linesize[0]) * height);
    std::memset(frame->data[1], 128, static_cast<size_t>(frame->linesize[1]) * height / 2);
    std::memset(frame->data[2], 128, static_cast<size_t>(frame->linesize[2]) * height / 2);
    return frame;
}

const uint8_t *PixelAt(const BgraConverter &converter, int x, int y) {
    return converter.Pixels() + y * converter.Stride() + x * 4;
}

TEST(BgraConverterTest, LetterboxLeavesBlackBarsAndStretchCoversThem) {
    AvFramePtr picture = WhitePicture(64, 48);
    BgraConverter converter;
    ASSERT_TRUE(converter.Convert(picture.get(), 160, 90, true));
    EXPECT_EQ(converter.Placement().x, 20);
    const uint8_t *bar = PixelAt(converter, 5, 45);
    const uint8_t *inside = PixelAt(converter, 80, 45);
    EXPECT_EQ((std::vector<int>{bar[0], bar[1], bar[2], bar[3]}), (std::vector<int>{0, 0, 0, 255}));
    EXPECT_GT(inside[0], 240);
    EXPECT_GT(inside[2], 240);
    EXPECT_EQ(inside[3], 255);

    ASSERT_TRUE(converter.Convert(picture.get(), 160, 90, false));
    EXPECT_GT(PixelAt(converter, 5, 45)[1], 240);
    EXPECT_EQ(converter.Width(), 160);
    EXPECT_EQ(converter.Height(), 90);
}

// A sink may keep the last image instead of copying it: the next picture
// goes into another image, and an image used again gets bars of its own
// placement, whatever the other images had.
TEST(BgraConverterTest, AHeldImageStaysAsItIsAndAnImageUsedAgainKeepsItsBarsBlack) {
    AvFramePtr picture = WhitePicture(64, 48);
    BgraConverter converter;
    ASSERT_TRUE(converter.Convert(picture.get(), 160, 90, false));
    std::shared_ptr<const void> held = converter.Hold();
    const uint8_t *stretched = converter.Pixels();

    ASSERT_TRUE(converter.Convert(picture.get(), 160, 90, true));
    EXPECT_NE(converter.Pixels(), stretched);
    EXPECT_GT(stretched[(45 * 160 + 5) * 4 + 1], 240); // the held image is still stretched
    EXPECT_EQ(PixelAt(converter, 5, 45)[1], 0);

    held = converter.Hold(); // the letterboxed one; the stretched one is free
    ASSERT_TRUE(converter.Convert(picture.get(), 160, 90, true));
    EXPECT_EQ(converter.Pixels(), stretched);
    EXPECT_EQ(PixelAt(converter, 5, 45)[1], 0);
    EXPECT_GT(PixelAt(converter, 80, 45)[1], 240);
}

TEST(TimeAnchorTest, MovesTheAxisOnlyWhenASampleLiesFarOff) {
    constexpr int64_t s = TimeAnchor::kSecond;
    TimeAnchor anchor;
    EXPECT_EQ(anchor.Place(5 * s, false, 4 * s), 5 * s);         // 1 s early: waits
    EXPECT_EQ(anchor.Place(5 * s, false, 5 * s + s / 2), 5 * s); // 0.5 s late: kept
    EXPECT_EQ(anchor.Place(9 * s, false, 5 * s), 5 * s);         // 4 s early: now
    EXPECT_EQ(anchor.Offset(), -4 * s);
    EXPECT_EQ(anchor.Place(10 * s, false, 6 * s), 6 * s);        // keeps the new axis
    EXPECT_EQ(anchor.Place(30 * s, true, 7 * s), 7 * s);         // jump marked: now
    EXPECT_EQ(anchor.Place(31 * s, true, 7 * s + s / 2), 8 * s); // within a second: kept
    EXPECT_EQ(anchor.Place(10 * s, false, 20 * s), 20 * s);      // far late: now
    anchor.Reset();
    EXPECT_EQ(anchor.Place(3 * s, false, 3 * s), 3 * s);
}

} // namespace
} // namespace tavello::filters
