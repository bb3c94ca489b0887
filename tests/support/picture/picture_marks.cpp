#include "picture_marks.h"

#include "bgra_converter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <sstream>

namespace tavello::test {

namespace {

// Coding and chroma subsampling move a colour by a few levels away from
// the edges of a bar.
constexpr int kTolerance = 16;
constexpr QRgb kBlack = 0xff000000;

bool Near(QRgb actual, QRgb expected) {
    return std::abs(qRed(actual) - qRed(expected)) <= kTolerance &&
           std::abs(qGreen(actual) - qGreen(expected)) <= kTolerance &&
           std::abs(qBlue(actual) - qBlue(expected)) <= kTolerance;
}

std::string Rgb(QRgb colour) {
    std::ostringstream text;
    text << "(" << qRed(colour) << ", " << qGreen(colour) << ", " << qBlue(colour) << ")";
    return text.str();
}

void CheckColourAt(const QImage &shot, int x, int y, QRgb expected, const std::string &what,
                   std::vector<std::string> *problems) {
    const QRgb actual = shot.pixel(x, y);
    if (!Near(actual, expected)) {
        std::ostringstream text;
        text << what << " at (" << x << ", " << y << ") is " << Rgb(actual) << ", expected "
             << Rgb(expected);
        problems->push_back(text.str());
    }
}

// The spread of grey levels over a grid of points of the rectangle.
int GreySpread(const QImage &shot, const filters::PictureRect &rect) {
    constexpr int kSteps = 16;
    int least = 255;
    int most = 0;
    for (int i = 0; i < kSteps; ++i) {
        for (int j = 0; j < kSteps; ++j) {
            const int grey = qGray(shot.pixel(rect.x + (2 * i + 1) * rect.width / (2 * kSteps),
                                              rect.y + (2 * j + 1) * rect.height / (2 * kSteps)));
            least = std::min(least, grey);
            most = std::max(most, grey);
        }
    }
    return most - least;
}

// Black beside the picture: in the middle of each bar the letterbox left.
void CheckBlackBars(const QImage &shot, const filters::PictureRect &rect,
                    std::vector<std::string> *problems) {
    if (rect.y > 1) {
        CheckColourAt(shot, shot.width() / 2, rect.y / 2, kBlack, "top bar", problems);
        CheckColourAt(shot, shot.width() / 2, (rect.y + rect.height + shot.height()) / 2, kBlack,
                      "bottom bar", problems);
    }
    if (rect.x > 1) {
        CheckColourAt(shot, rect.x / 2, shot.height() / 2, kBlack, "left bar", problems);
        CheckColourAt(shot, (rect.x + rect.width + shot.width()) / 2, shot.height() / 2, kBlack,
                      "right bar", problems);
    }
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
            {{"left grey fringe", 80, kY, qRgb(102, 102, 102)},
             {"white bar", bar(0), kY, qRgb(190, 190, 190)},
             {"yellow bar", bar(1), kY, qRgb(188, 201, 6)},
             {"cyan bar", bar(2), kY, qRgb(15, 210, 188)},
             {"green bar", bar(3), kY, qRgb(14, 222, 4)},
             {"magenta bar", bar(4), kY, qRgb(175, 0, 185)},
             {"red bar", bar(5), kY, qRgb(174, 0, 1)},
             {"blue bar", bar(6), kY, qRgb(0, 0, 182)},
             {"right grey fringe", 1200, kY, qRgb(102, 102, 102)}}};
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
            {{"black bar outside the circle", bar(0), kOutside, qRgb(0, 0, 0)},
             {"white bar outside the circle", bar(7), kOutside, qRgb(255, 255, 255)},
             {"cyan bar", bar(1), kInside, qRgb(0, 255, 255)},
             {"magenta bar", bar(2), kInside, qRgb(255, 0, 255)},
             {"blue bar", bar(3), kInside, qRgb(0, 0, 255)},
             {"yellow bar", bar(4), kInside, qRgb(255, 255, 0)},
             {"green bar", bar(5), kInside, qRgb(0, 255, 0)},
             {"red bar", bar(6), kInside, qRgb(255, 0, 0)}}};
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
            {{"red bar", bar(0) - 20, kY, qRgb(255, 0, 0)},
             {"green bar", bar(1), kY, qRgb(0, 255, 0)},
             {"yellow bar", bar(2), kY, qRgb(255, 255, 0)},
             {"blue bar", bar(3), kY, qRgb(0, 0, 255)},
             {"magenta bar", bar(4), kY, qRgb(255, 0, 255)},
             {"cyan bar", bar(5), kY, qRgb(0, 255, 255)}}};
}

PictureMarks HevcMain10CaptureMarks() {
    // The square spans 373..906 across and 93..626 down; each of its edges
    // is marked on both sides.
    constexpr QRgb kBlue = qRgb(2, 0, 151);
    constexpr QRgb kWhite = qRgb(255, 255, 255);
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

std::vector<std::string> PictureProblems(const QImage &screenshot, const PictureMarks &picture) {
    std::vector<std::string> problems;
    const filters::PictureRect rect =
        filters::FitPicture(picture.width, picture.height, picture.sarNum, picture.sarDen,
                            screenshot.width(), screenshot.height(), true);
    if (rect.width <= 0) {
        problems.push_back("no place for the picture");
        return problems;
    }
    if (GreySpread(screenshot, rect) < 64) {
        problems.push_back("the picture is (nearly) uniform");
    }
    CheckBlackBars(screenshot, rect, &problems);
    for (const ColourMark &mark : picture.marks) {
        // The centre of the source pixel, scaled into the picture's place.
        const int x = rect.x + (2 * mark.x + 1) * rect.width / (2 * picture.width);
        const int y = rect.y + (2 * mark.y + 1) * rect.height / (2 * picture.height);
        CheckColourAt(screenshot, x, y, mark.colour, mark.what, &problems);
    }
    return problems;
}

void ExpectShowsPicture(const QImage &screenshot, const PictureMarks &picture) {
    for (const std::string &problem : PictureProblems(screenshot, picture)) {
        ADD_FAILURE() << problem;
    }
}

bool IsOneColour(const QImage &screenshot, const QRect &area) {
    const QRect inside = area.intersected(screenshot.rect());
    if (inside.isEmpty()) {
        return true;
    }
    const QRgb first = screenshot.pixel(inside.topLeft());
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x) {
            if (screenshot.pixel(x, y) != first) {
                return false;
            }
        }
    }
    return true;
}

} // namespace tavello::test
