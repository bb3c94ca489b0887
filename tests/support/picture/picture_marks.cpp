/*
 * Compares a screenshot with the colours a source picture should show. PictureProblems asks
 * filters::FitPicture where the picture lies in the window, then samples the picture's spread of
 * grey, the black bars and the marks, gathering every mismatch as text. ExpectShowsPicture turns
 * those texts into test failures. IsOneColour stands apart and compares pixels exactly, without
 * the tolerance used for the marks.
 */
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

// Each channel is judged by itself and alpha is ignored: a red of 190 accepts 174 to 206.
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
            // Samples the centres of a 16 by 16 grid of cells, which keeps clear of the
            // rectangle's edges: for x 0 and width 1280 the columns run from 40 to 1240.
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
    // A margin of one pixel or less is not checked. The samples lie midway between picture and
    // window edge: with y 40, height 720 and a window 800 high, they are at rows 20 and 780.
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

std::vector<std::string> PictureProblems(const QImage &screenshot, const PictureMarks &picture) {
    std::vector<std::string> problems;
    const filters::PictureRect rect =
        filters::FitPicture(picture.width, picture.height, picture.sarNum, picture.sarDen,
                            screenshot.width(), screenshot.height(), true);
    // Without a rectangle there is nothing to sample, so this is the one problem that ends the
    // check early.
    if (rect.width <= 0) {
        problems.push_back("no place for the picture");
        return problems;
    }
    // Catches a blank fill, even for a picture without marks. Grey levels from 100 to 150 spread
    // by 50 and are reported.
    if (GreySpread(screenshot, rect) < 64) {
        problems.push_back("the picture is (nearly) uniform");
    }
    CheckBlackBars(screenshot, rect, &problems);
    for (const ColourMark &mark : picture.marks) {
        // The centre of the source pixel, scaled into the picture's place.
        const int x = rect.x + (2 * mark.x + 1) * rect.width / (2 * picture.width);
        // With 720 source rows shown 1440 high from rect.y 0, mark.y 210 lands on 421 * 1440 /
        // 1440 = 421, inside the rows 420 and 421 that it covers.
        const int y = rect.y + (2 * mark.y + 1) * rect.height / (2 * picture.height);
        CheckColourAt(screenshot, x, y, mark.colour, mark.what, &problems);
    }
    return problems;
}

void ExpectShowsPicture(const QImage &screenshot, const PictureMarks &picture) {
    for (const std::string &problem : PictureProblems(screenshot, picture)) {
        // ADD_FAILURE does not end the test, so all problems are reported together.
        ADD_FAILURE() << problem;
    }
}

bool IsOneColour(const QImage &screenshot, const QRect &area) {
    const QRect inside = area.intersected(screenshot.rect());
    if (inside.isEmpty()) {
        return true;
    }
    const QRgb first = screenshot.pixel(inside.topLeft());
    // QRect's bottom and right are the last row and column inside it, hence the inclusive
    // comparisons.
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
