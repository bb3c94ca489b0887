#include "pattern_marks.h"

namespace tavello::test {

namespace {

// An opaque colour as 0xAARRGGBB, the layout of Qt's QRgb.
constexpr uint32_t Rgb(int red, int green, int blue) {
    return 0xff000000u | uint32_t(red) << 16 | uint32_t(green) << 8 | uint32_t(blue);
}

// The source's marks at another picture size (the same pattern, scaled).
PictureMarks Scaled(PictureMarks marks, int width, int height) {
    for (ColourMark &mark : marks.marks) {
        mark.x = mark.x * width / marks.width;
        mark.y = mark.y * height / marks.height;
    }
    marks.width = width;
    marks.height = height;
    return marks;
}

} // namespace

PictureMarks SmpteHdBarsMarks() {
    // A grey fringe of 160 pixels, then seven bars of 138 pixels over the
    // top 7/12 of the picture. The pattern's YUV levels are those of the
    // HD colour matrix, but the stream does not say so; the colours are
    // those FFmpeg's own conversion of such a stream gives.
    auto bar = [](int index) { return 160 + 138 * index + 69; };
    constexpr int kY = 210;
    return {1280,
            720,
            1,
            1,
            {{"left grey fringe", 80, kY, Rgb(102, 102, 102)},
             {"white bar", bar(0), kY, Rgb(190, 190, 190)},
             {"yellow bar", bar(1), kY, Rgb(188, 201, 6)},
             {"cyan bar", bar(2), kY, Rgb(15, 210, 188)},
             {"green bar", bar(3), kY, Rgb(14, 222, 4)},
             {"magenta bar", bar(4), kY, Rgb(175, 0, 185)},
             {"red bar", bar(5), kY, Rgb(174, 0, 1)},
             {"blue bar", bar(6), kY, Rgb(0, 0, 182)},
             {"right grey fringe", 1200, kY, Rgb(102, 102, 102)}}};
}

PictureMarks TestsrcMarks() {
    // Eight bars of 90 pixels; inside the circle around the middle their
    // colours are inverted.
    auto bar = [](int index) { return 90 * index + 45; };
    constexpr int kOutside = 40;
    constexpr int kInside = 150;
    return {720,
            576,
            1,
            1,
            {{"black bar outside the circle", bar(0), kOutside, Rgb(0, 0, 0)},
             {"white bar outside the circle", bar(7), kOutside, Rgb(255, 255, 255)},
             {"cyan bar", bar(1), kInside, Rgb(0, 255, 255)},
             {"magenta bar", bar(2), kInside, Rgb(255, 0, 255)},
             {"blue bar", bar(3), kInside, Rgb(0, 0, 255)},
             {"yellow bar", bar(4), kInside, Rgb(255, 255, 0)},
             {"green bar", bar(5), kInside, Rgb(0, 255, 0)},
             {"red bar", bar(6), kInside, Rgb(255, 0, 0)}}};
}

PictureMarks Testsrc2Marks() {
    // Six bars of 213 or 214 pixels, marked near the bottom, below the grey
    // shapes and the chequered square. A line sweeps the whole picture and
    // a few dots move, so a single picture may cover a mark.
    auto bar = [](int index) { return 1280 * index / 6 + 106; };
    constexpr int kY = 705;
    return {1280,
            720,
            1,
            1,
            {{"red bar", bar(0) - 20, kY, Rgb(255, 0, 0)},
             {"green bar", bar(1), kY, Rgb(0, 255, 0)},
             {"yellow bar", bar(2), kY, Rgb(255, 255, 0)},
             {"blue bar", bar(3), kY, Rgb(0, 0, 255)},
             {"magenta bar", bar(4), kY, Rgb(255, 0, 255)},
             {"cyan bar", bar(5), kY, Rgb(0, 255, 255)}}};
}

PictureMarks HevcMain10CaptureMarks() {
    // The square spans 373..906 across and 93..626 down; each of its edges
    // is marked on both sides.
    constexpr uint32_t kBlue = Rgb(2, 0, 151);
    constexpr uint32_t kWhite = Rgb(255, 255, 255);
    return {1280,
            720,
            1,
            1,
            {{"blue frame, top", 640, 20, kBlue},
             {"blue frame, bottom", 640, 700, kBlue},
             {"blue above the square", 640, 70, kBlue},
             {"white square, top", 640, 116, kWhite},
             {"white square, bottom", 640, 604, kWhite},
             {"blue below the square", 640, 650, kBlue},
             {"blue left of the square", 350, 450, kBlue},
             {"white square, left", 396, 450, kWhite},
             {"white square, right", 884, 450, kWhite},
             {"blue right of the square", 930, 450, kBlue}}};
}

PictureMarks DemoPatternMarks(const std::string &pattern, int width, int height) {
    if (pattern == "testsrc2") {
        return Scaled(Testsrc2Marks(), width, height);
    }
    if (pattern == "smptehdbars") {
        return Scaled(SmpteHdBarsMarks(), width, height);
    }
    if (pattern == "testsrc") {
        return Scaled(TestsrcMarks(), width, height);
    }
    return {width, height, 1, 1, {}};
}

} // namespace tavello::test
