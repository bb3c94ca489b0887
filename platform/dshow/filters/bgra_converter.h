// Turns decoded pictures into 32-bit BGRA at a window's size with
// libswscale, placed as the aspect mode says, black around the picture.
#ifndef TAVELLO_DSHOW_FILTERS_BGRA_CONVERTER_H
#define TAVELLO_DSHOW_FILTERS_BGRA_CONVERTER_H

#include <cstdint>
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

class BgraConverter {
public:
    BgraConverter() = default;
    ~BgraConverter();
    BgraConverter(const BgraConverter &) = delete;
    BgraConverter &operator=(const BgraConverter &) = delete;

    // Converts the picture into a width x height BGRA image (stride width
    // x 4); false when the picture's format cannot be converted or the size
    // is empty.
    bool Convert(const AVFrame *picture, int width, int height, bool letterbox);

    const uint8_t *Pixels() const { return pixels_.data(); }
    int Width() const { return width_; }
    int Height() const { return height_; }
    int Stride() const { return width_ * 4; }
    // Where the picture went in the last image.
    PictureRect Placement() const { return placement_; }

private:
    void ClearTo(int width, int height);

    SwsContext *context_ = nullptr;
    std::vector<uint8_t> pixels_;
    int width_ = 0;
    int height_ = 0;
    PictureRect placement_{0, 0, 0, 0};
};

} // namespace tavello::filters

#endif
