// What the video view's surface keeps of a presented frame: the pixels a
// renderer lends, until it shows another frame or none; a copy of any other.
#include "video_frame_surface.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace tavello::dshow {
namespace {

constexpr int kWidth = 4;
constexpr int kHeight = 2;
constexpr QRgb kRed = 0xFFFF0000;
constexpr QRgb kBlue = 0xFF0000FF;

VideoFrame FrameOf(const std::vector<QRgb> &pixels, std::shared_ptr<const void> owner) {
    return {reinterpret_cast<const uint8_t *>(pixels.data()),
            kWidth,
            kHeight,
            kWidth * 4,
            0,
            std::move(owner)};
}

// The surface's frame drawn into an image of the frame's size; black when
// it draws nothing.
QImage Drawn(VideoFrameSurface &surface) {
    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    image.fill(Qt::black);
    QPainter painter(&image);
    surface.Draw(painter, 0, 0);
    return image;
}

TEST(VideoFrameSurfaceTest, KeepsLentPixelsUntilItShowsAnotherFrameOrNone) {
    std::vector<QRgb> red(kWidth * kHeight, kRed);
    std::vector<QRgb> blue(kWidth * kHeight, kBlue);
    auto owner = std::make_shared<int>(0);
    VideoFrameSurface surface(nullptr);

    surface.Present(FrameOf(red, owner));
    EXPECT_EQ(owner.use_count(), 2);
    EXPECT_EQ(Drawn(surface).pixel(1, 1), kRed);

    surface.Present(FrameOf(blue, nullptr)); // lends nothing: copied
    EXPECT_EQ(owner.use_count(), 1);
    blue.assign(blue.size(), kRed);
    EXPECT_EQ(Drawn(surface).pixel(1, 1), kBlue);

    surface.Present(FrameOf(red, owner));
    EXPECT_EQ(owner.use_count(), 2);
    surface.Clear();
    EXPECT_EQ(owner.use_count(), 1);
    EXPECT_EQ(Drawn(surface).pixel(1, 1), QColor(Qt::black).rgb());
}

} // namespace
} // namespace tavello::dshow
