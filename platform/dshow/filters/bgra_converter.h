// Turns decoded pictures into 32-bit BGRA at a window's size with
// libswscale, placed as the aspect mode says, black around the picture.
#ifndef TAVELLO_DSHOW_FILTERS_BGRA_CONVERTER_H
#define TAVELLO_DSHOW_FILTERS_BGRA_CONVERTER_H

#include <cstdint>
#include <memory>
#include <vector>

// Where a picture goes in a window: kept in its shape and centred with
// black bars (letterbox), or stretched over the whole window.
namespace tavello::filters {

struct PictureRect {
    int x;
    int y;
    int width;
    int height;
};

// sarNum/sarDen: the shape of one source pixel (0/0 or 0/x means square).
// An empty window, or an empty picture, gives an empty rectangle.
PictureRect FitPicture(int pictureWidth, int pictureHeight, int sarNum, int sarDen, int windowWidth,
                       int windowHeight, bool letterbox);

} // namespace tavello::filters

struct AVFrame;
struct SwsContext;

namespace tavello::filters {

// Converts into one of a few images of its own: one that a video sink
// still holds (Hold) is never written again, the next picture goes into
// another, so a sink may keep the pixels instead of copying them.
class BgraConverter {
public:
    BgraConverter();
    ~BgraConverter();
    BgraConverter(const BgraConverter &) = delete;
    BgraConverter &operator=(const BgraConverter &) = delete;

    // Converts the picture into a width x height BGRA image (stride width
    // x 4); false when the picture's format cannot be converted or the size
    // is empty.
    bool Convert(const AVFrame *picture, int width, int height, bool letterbox);

    // The last image.
    const uint8_t *Pixels() const { return image_->pixels.data(); }
    int Width() const { return image_->width; }
    int Height() const { return image_->height; }
    int Stride() const { return image_->width * 4; }
    // Where the picture went in the last image.
    PictureRect Placement() const { return image_->placement; }
    // Keeps the last image's pixels as they are for as long as a copy of
    // the result lives (on any thread).
    std::shared_ptr<const void> Hold() const { return image_; }

private:
    struct Image {
        std::vector<uint8_t> pixels;
        int width = 0;
        int height = 0;
        PictureRect placement{0, 0, 0, 0};
    };
    // An image no one holds: one made before, or a new one.
    std::shared_ptr<Image> FreeImage();

    SwsContext *context_ = nullptr;
    std::vector<std::shared_ptr<Image>> images_;
    std::shared_ptr<Image> image_;
};

} // namespace tavello::filters

#endif
