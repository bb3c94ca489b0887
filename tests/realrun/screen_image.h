// A screenshot (or a part of one) as 0xRRGGBB pixels in screen
// coordinates, with the few comparisons the real-run scenarios make: a
// region that changes, a colour's box, a one-colour area.
#ifndef TAVELLO_TESTS_REALRUN_SCREEN_IMAGE_H
#define TAVELLO_TESTS_REALRUN_SCREEN_IMAGE_H

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace realrun {

struct Rect {
    int x = 0;
    int y = 0;
    int w = 0;
    int h = 0;

    int Right() const { return x + w - 1; }
    int Bottom() const { return y + h - 1; }
    int CentreX() const { return x + w / 2; }
    int CentreY() const { return y + h / 2; }
    bool Empty() const { return w <= 0 || h <= 0; }
    bool Contains(int px, int py) const { return px >= x && py >= y && px < x + w && py < y + h; }
    Rect Intersected(const Rect &other) const;
    // Shrunk by dx on the left and right and by dy on the top and bottom.
    Rect Inset(int dx, int dy) const { return {x + dx, y + dy, w - 2 * dx, h - 2 * dy}; }
    bool operator==(const Rect &other) const {
        return x == other.x && y == other.y && w == other.w && h == other.h;
    }
    bool operator!=(const Rect &other) const { return !(*this == other); }
    std::string Text() const;
};

class ScreenImage {
public:
    ScreenImage() = default;
    ScreenImage(const Rect &area, std::vector<uint32_t> pixels);

    const Rect &Area() const { return area_; }
    // The pixel at a screen point inside the area.
    uint32_t At(int x, int y) const;
    // Written as PNG; false when the file cannot be written.
    bool SavePng(const std::string &path) const;

    // Share of the pixels of r (screen coordinates, clipped to the area)
    // that differ from the other picture's by more than tolerance in some
    // channel; 0 for an empty r.
    double ChangedShare(const ScreenImage &other, const Rect &r, int tolerance = 24) const;
    // Share of the pixels of r within tolerance of colour.
    double ColourShare(const Rect &r, uint32_t colour, int tolerance = 12) const;
    // How many distinct colours r has (counted up to limit).
    int Colours(const Rect &r, int limit = 64) const;
    // The largest filled box of colour in r: the bounding box of the biggest
    // 4-connected area of pixels within tolerance, taken when it has at
    // least minWidth x minHeight pixels and fills most of its box.
    std::optional<Rect> ColourBox(const Rect &r, uint32_t colour, int minWidth, int minHeight,
                                  int tolerance = 12) const;
    // Every such box, top to bottom (then left to right).
    std::vector<Rect> ColourBoxes(const Rect &r, uint32_t colour, int minWidth, int minHeight,
                                  int tolerance = 12) const;
    // The contrast ratio of light text in r to its ground, as a reader sees
    // it: (L1 + 0.05) / (L2 + 0.05), with L1 the relative luminance of the
    // brightest pixels of r (its 95th percentile: the letters' strokes) and
    // L2 that of its median pixel (the ground between them). A box around
    // a word, a glyph run; 1 for an empty r.
    double TextContrast(const Rect &r) const;
    // How many runs of columns of r hold something other than background,
    // runs being apart by at least minGap columns of background only (the
    // words of a row of names, the names apart by wider gaps than words).
    int Runs(const Rect &r, uint32_t background, int minGap, int tolerance = 24) const;

private:
    Rect area_;
    std::vector<uint32_t> pixels_;
};

bool Near(uint32_t a, uint32_t b, int tolerance);

} // namespace realrun

#endif
