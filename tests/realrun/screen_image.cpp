/*
 * Holds a picture of part of the screen and answers questions about its pixels: how much changed,
 * how much has a colour, how readable text is, where boxes of a colour lie. Points and rectangles
 * are given in screen coordinates, and At turns them into an index into the stored pixels. The
 * measuring methods first cut the asked rectangle to the picture's area, so their loops read only
 * stored pixels. Near decides whether two colours count as the same wherever a tolerance is given.
 */
#include "screen_image.h"

#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <set>

namespace realrun {

// The right and bottom edges here lie one past the last pixel, so rectangles that only touch share
// nothing: x 0 with w 10 and x 10 give left 10 and right 10, which returns the default rectangle.
Rect Rect::Intersected(const Rect &other) const {
    const int left = std::max(x, other.x);
    const int top = std::max(y, other.y);
    const int right = std::min(x + w, other.x + other.w);
    const int bottom = std::min(y + h, other.y + other.h);
    if (right <= left || bottom <= top) {
        return {};
    }
    return {left, top, right - left, bottom - top};
}

std::string Rect::Text() const {
    return "(" + std::to_string(x) + ", " + std::to_string(y) + ") " + std::to_string(w) + "x" +
           std::to_string(h);
}

// The tolerance holds for each channel alone, not for their sum: 0x102030 and 0x122232 are near at
// tolerance 2 although two channels differ. The top byte is not compared.
bool Near(uint32_t a, uint32_t b, int tolerance) {
    for (int shift : {0, 8, 16}) {
        const int ca = static_cast<int>((a >> shift) & 0xff);
        const int cb = static_cast<int>((b >> shift) & 0xff);
        if (std::abs(ca - cb) > tolerance) {
            return false;
        }
    }
    return true;
}

ScreenImage::ScreenImage(const Rect &area, std::vector<uint32_t> pixels)
    : area_(area), pixels_(std::move(pixels)) {}

// The point must lie inside area_, as nothing is checked here. With an area at (100, 50) that is
// 200 wide, At(103, 52) reads index 2 * 200 + 3 = 403. The mask drops the byte above the three
// colour channels.
uint32_t ScreenImage::At(int x, int y) const {
    return pixels_[static_cast<size_t>(y - area_.y) * static_cast<size_t>(area_.w) +
                   static_cast<size_t>(x - area_.x)] &
           0xffffff;
}

bool ScreenImage::SavePng(const std::string &path) const {
    FILE *file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) {
        return false;
    }
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
    // libpng reports an error by jumping back to this setjmp, so the branch serves failed creation
    // and later write errors alike. The null test comes first because png_jmpbuf needs a valid
    // png.
    if (info == nullptr || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, info != nullptr ? &info : nullptr);
        std::fclose(file);
        return false;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, static_cast<png_uint_32>(area_.w), static_cast<png_uint_32>(area_.h), 8,
                 PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    std::vector<png_byte> row(static_cast<size_t>(area_.w) * 3);
    for (int y = 0; y < area_.h; ++y) {
        for (int x = 0; x < area_.w; ++x) {
            const uint32_t pixel = At(area_.x + x, area_.y + y);
            row[static_cast<size_t>(x) * 3] = static_cast<png_byte>(pixel >> 16);
            row[static_cast<size_t>(x) * 3 + 1] = static_cast<png_byte>(pixel >> 8);
            row[static_cast<size_t>(x) * 3 + 2] = static_cast<png_byte>(pixel);
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    // Closing flushes what is still buffered, so a full disk may show only here.
    return std::fclose(file) == 0;
}

double ScreenImage::ChangedShare(const ScreenImage &other, const Rect &r, int tolerance) const {
    // A pixel counts only if both pictures hold it. Their areas may differ, since both are read by
    // screen coordinates. With no common pixel the result is 0, the same as for no change.
    const Rect clipped = r.Intersected(area_).Intersected(other.area_);
    if (clipped.Empty()) {
        return 0.0;
    }
    long changed = 0;
    for (int y = clipped.y; y <= clipped.Bottom(); ++y) {
        for (int x = clipped.x; x <= clipped.Right(); ++x) {
            changed += Near(At(x, y), other.At(x, y), tolerance) ? 0 : 1;
        }
    }
    return static_cast<double>(changed) / (static_cast<double>(clipped.w) * clipped.h);
}

double ScreenImage::ColourShare(const Rect &r, uint32_t colour, int tolerance) const {
    const Rect clipped = r.Intersected(area_);
    if (clipped.Empty()) {
        return 0.0;
    }
    long hits = 0;
    for (int y = clipped.y; y <= clipped.Bottom(); ++y) {
        for (int x = clipped.x; x <= clipped.Right(); ++x) {
            hits += Near(At(x, y), colour, tolerance) ? 1 : 0;
        }
    }
    // The share is of the clipped rectangle, so parts of r outside the picture do not lower it.
    return static_cast<double>(hits) / (static_cast<double>(clipped.w) * clipped.h);
}

namespace {

// The relative luminance of an sRGB colour (0 black to 1 white).
double Luminance(uint32_t colour) {
    // Only the low byte is used, so the caller shifts the wanted channel down first.
    const auto linear = [](uint32_t channel) {
        const double c = static_cast<double>(channel & 0xff) / 255.0;
        return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(colour >> 16) + 0.7152 * linear(colour >> 8) + 0.0722 * linear(colour);
}

} // namespace

double ScreenImage::TextContrast(const Rect &r) const {
    const Rect clipped = r.Intersected(area_);
    if (clipped.Empty()) {
        return 1.0;
    }
    std::vector<double> luminances;
    for (int y = clipped.y; y <= clipped.Bottom(); ++y) {
        for (int x = clipped.x; x <= clipped.Right(); ++x) {
            luminances.push_back(Luminance(At(x, y)));
        }
    }
    std::sort(luminances.begin(), luminances.end());
    // Takes the text to be lighter than its ground and to cover less than half of it. Of 200
    // sorted pixels, index 190 stands for the letters and index 100 for the ground, so a few stray
    // bright pixels do not count. White on black gives 1.05 / 0.05 = 21.
    const double letters = luminances[luminances.size() * 95 / 100];
    const double ground = luminances[luminances.size() / 2];
    return (letters + 0.05) / (ground + 0.05);
}

int ScreenImage::Colours(const Rect &r, int limit) const {
    const Rect clipped = r.Intersected(area_);
    std::set<uint32_t> seen;
    for (int y = clipped.y; y <= clipped.Bottom(); ++y) {
        for (int x = clipped.x; x <= clipped.Right(); ++x) {
            seen.insert(At(x, y));
            // Stops early, so a result equal to limit means at least that many colours.
            if (static_cast<int>(seen.size()) >= limit) {
                return limit;
            }
        }
    }
    return static_cast<int>(seen.size());
}

std::optional<Rect> ScreenImage::ColourBox(const Rect &r, uint32_t colour, int minWidth,
                                           int minHeight, int tolerance) const {
    std::optional<Rect> best;
    for (const Rect &box : ColourBoxes(r, colour, minWidth, minHeight, tolerance)) {
        // Compares the boxes' areas, not their matching pixels; on a tie the first found stays.
        if (!best || box.w * box.h > best->w * best->h) {
            best = box;
        }
    }
    return best;
}

int ScreenImage::Runs(const Rect &r, uint32_t background, int minGap, int tolerance) const {
    const Rect clipped = r.Intersected(area_);
    int runs = 0;
    // Starting with a full gap lets a mark in the very first column open a run. With minGap 3 and
    // marks in columns 0, 1, 4 and 8, column 4 follows a gap of 2 and joins the first run, while
    // column 8 follows a gap of 3 and opens the second.
    int gap = minGap;
    for (int x = clipped.x; x <= clipped.Right(); ++x) {
        bool marked = false;
        for (int y = clipped.y; y <= clipped.Bottom() && !marked; ++y) {
            marked = !Near(At(x, y), background, tolerance);
        }
        if (marked && gap >= minGap) {
            ++runs;
        }
        gap = marked ? 0 : gap + 1;
    }
    return runs;
}

std::vector<Rect> ScreenImage::ColourBoxes(const Rect &r, uint32_t colour, int minWidth,
                                           int minHeight, int tolerance) const {
    std::vector<Rect> boxes;
    const Rect clipped = r.Intersected(area_);
    if (clipped.Empty()) {
        return boxes;
    }
    // 0: not the colour, 1: the colour, not visited, 2: visited.
    std::vector<uint8_t> marks(static_cast<size_t>(clipped.w) * clipped.h);
    for (int y = 0; y < clipped.h; ++y) {
        for (int x = 0; x < clipped.w; ++x) {
            marks[static_cast<size_t>(y) * clipped.w + x] =
                Near(At(clipped.x + x, clipped.y + y), colour, tolerance) ? 1 : 0;
        }
    }
    std::vector<int> stack;
    // Each unvisited pixel of the colour starts a flood fill over its four direct neighbours;
    // areas that touch only at a corner become separate boxes.
    for (int start = 0; start < static_cast<int>(marks.size()); ++start) {
        if (marks[start] != 1) {
            continue;
        }
        int left = clipped.w, top = clipped.h, right = -1, bottom = -1;
        long count = 0;
        stack.assign(1, start);
        // Marked when pushed, not when popped, so no pixel enters the stack twice and count stays
        // exact.
        marks[start] = 2;
        while (!stack.empty()) {
            const int at = stack.back();
            stack.pop_back();
            const int x = at % clipped.w;
            const int y = at / clipped.w;
            ++count;
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
            const int neighbours[4][2] = {{x - 1, y}, {x + 1, y}, {x, y - 1}, {x, y + 1}};
            for (const auto &n : neighbours) {
                // Without the column test, x + 1 at the end of a row would index the first pixel
                // of the next row.
                if (n[0] < 0 || n[1] < 0 || n[0] >= clipped.w || n[1] >= clipped.h) {
                    continue;
                }
                const int next = n[1] * clipped.w + n[0];
                if (marks[next] == 1) {
                    marks[next] = 2;
                    stack.push_back(next);
                }
            }
        }
        // Both edges are inclusive, hence the + 1. The fill test below asks for 60 percent in
        // whole numbers: a 20x10 box needs 120 matching pixels.
        const int width = right - left + 1;
        const int height = bottom - top + 1;
        // A button's text and rounded corners take some of its box.
        if (width >= minWidth && height >= minHeight &&
            count * 10 >= static_cast<long>(width) * height * 6) {
            // The fill worked relative to the clipped rectangle; its corner is added to get back
            // to screen coordinates.
            boxes.push_back(Rect{clipped.x + left, clipped.y + top, width, height});
        }
    }
    // Found in the order of their top-left pixel: top to bottom already.
    return boxes;
}

} // namespace realrun
