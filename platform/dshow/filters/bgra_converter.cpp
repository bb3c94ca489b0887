#include "bgra_converter.h"

extern "C" {
#include <libavutil/frame.h>
#include <libavutil/pixfmt.h>
#include <libswscale/swscale.h>
}

#include <cstdint>
#include <cstring>

namespace tavello::filters {
namespace {

constexpr int kBytesPerPixel = 4;
constexpr uint8_t kOpaque = 0xFF;

} // namespace

BgraConverter::~BgraConverter() {
    sws_freeContext(context_);
}

// A black, opaque image: the bars stay black whatever the picture covers.
void BgraConverter::ClearTo(int width, int height) {
    width_ = width;
    height_ = height;
    pixels_.assign(static_cast<size_t>(width) * height * kBytesPerPixel, 0);
    for (size_t alpha = 3; alpha < pixels_.size(); alpha += kBytesPerPixel) {
        pixels_[alpha] = kOpaque;
    }
}

bool BgraConverter::Convert(const AVFrame *picture, int width, int height, bool letterbox) {
    PictureRect rect = FitPicture(picture->width, picture->height, picture->sample_aspect_ratio.num,
                                  picture->sample_aspect_ratio.den, width, height, letterbox);
    if (rect.width <= 0 || rect.height <= 0) {
        return false;
    }
    context_ = sws_getCachedContext(
        context_, picture->width, picture->height, static_cast<AVPixelFormat>(picture->format),
        rect.width, rect.height, AV_PIX_FMT_BGRA, SWS_BILINEAR, nullptr, nullptr, nullptr);
    if (context_ == nullptr) {
        return false;
    }
    bool placementChanged = rect.x != placement_.x || rect.y != placement_.y ||
                            rect.width != placement_.width || rect.height != placement_.height;
    if (width != width_ || height != height_ || placementChanged) {
        ClearTo(width, height);
    }
    placement_ = rect;
    uint8_t *target[4] = {pixels_.data() +
                              (static_cast<size_t>(rect.y) * width + rect.x) * kBytesPerPixel,
                          nullptr, nullptr, nullptr};
    int targetStride[4] = {width * kBytesPerPixel, 0, 0, 0};
    sws_scale(context_, picture->data, picture->linesize, 0, picture->height, target, targetStride);
    return true;
}

PictureRect FitPicture(int pictureWidth, int pictureHeight, int sarNum, int sarDen, int windowWidth,
                       int windowHeight, bool letterbox) {
    if (windowWidth <= 0 || windowHeight <= 0 || pictureWidth <= 0 || pictureHeight <= 0) {
        return {0, 0, 0, 0};
    }
    if (!letterbox) {
        return {0, 0, windowWidth, windowHeight};
    }
    if (sarNum <= 0 || sarDen <= 0) {
        sarNum = sarDen = 1;
    }
    // Display aspect ratio as the fraction displayWidth : displayHeight.
    int64_t displayWidth = int64_t{pictureWidth} * sarNum;
    int64_t displayHeight = int64_t{pictureHeight} * sarDen;
    int width = windowWidth;
    int height = static_cast<int>(windowWidth * displayHeight / displayWidth);
    if (height > windowHeight) {
        height = windowHeight;
        width = static_cast<int>(windowHeight * displayWidth / displayHeight);
    }
    // Even sizes and offsets keep chroma planes aligned in the scaler.
    width = width < 2 ? 2 : width & ~1;
    height = height < 2 ? 2 : height & ~1;
    width = width > windowWidth ? windowWidth : width;
    height = height > windowHeight ? windowHeight : height;
    return {(windowWidth - width) / 2, (windowHeight - height) / 2, width, height};
}

} // namespace tavello::filters
