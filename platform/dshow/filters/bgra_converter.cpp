#include "bgra_converter.h"

extern "C" {
#include <libavutil/frame.h>
#include <libavutil/pixfmt.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>

namespace tavello::filters {
namespace {

constexpr int kBytesPerPixel = 4;
constexpr uint8_t kOpaque = 0xFF;
// The image a sink shows, the one being converted into, and one spare for
// a sink that lets go of the image it showed a little late.
constexpr size_t kMostImages = 3;

// Makes the image black and opaque: the bars stay black whatever the
// picture covers.
template <typename Image> void ClearTo(Image &image, int width, int height) {
    image.width = width;
    image.height = height;
    image.pixels.assign(static_cast<size_t>(width) * height * kBytesPerPixel, 0);
    for (size_t alpha = 3; alpha < image.pixels.size(); alpha += kBytesPerPixel) {
        image.pixels[alpha] = kOpaque;
    }
}

} // namespace

BgraConverter::BgraConverter() : image_(std::make_shared<Image>()) {}

BgraConverter::~BgraConverter() {
    sws_freeContext(context_);
}

std::shared_ptr<BgraConverter::Image> BgraConverter::FreeImage() {
    for (const std::shared_ptr<Image> &image : images_) {
        // Held by the converter alone: whoever else held it has let go,
        // and what they read of it happened before (the count's decrement
        // releases, the fence acquires).
        if (image.use_count() == (image == image_ ? 2 : 1)) {
            std::atomic_thread_fence(std::memory_order_acquire);
            return image;
        }
    }
    auto image = std::make_shared<Image>();
    if (images_.size() < kMostImages) {
        images_.push_back(image);
    } else {
        // A sink holds more than it should: the image it keeps stays its
        // own, the converter goes on with a new one.
        auto held = std::find(images_.begin(), images_.end(), image_);
        images_[held == images_.begin() ? 1 : 0] = image;
    }
    return image;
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
    std::shared_ptr<Image> image = FreeImage();
    const PictureRect &was = image->placement;
    bool placementChanged =
        rect.x != was.x || rect.y != was.y || rect.width != was.width || rect.height != was.height;
    if (width != image->width || height != image->height || placementChanged) {
        ClearTo(*image, width, height);
    }
    image->placement = rect;
    uint8_t *target[4] = {image->pixels.data() +
                              (static_cast<size_t>(rect.y) * width + rect.x) * kBytesPerPixel,
                          nullptr, nullptr, nullptr};
    int targetStride[4] = {width * kBytesPerPixel, 0, 0, 0};
    sws_scale(context_, picture->data, picture->linesize, 0, picture->height, target, targetStride);
    image_ = std::move(image);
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
