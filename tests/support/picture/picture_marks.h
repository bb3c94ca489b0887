// What a source picture shows at known places (the demo patterns' colour
// bars, the capture's frame and square), and checks that a window's
// screenshot shows them where the video renderer puts the picture, or at
// least more than one colour where a window was drawn.
#ifndef TAVELLO_TESTS_SUPPORT_PICTURE_PICTURE_MARKS_H
#define TAVELLO_TESTS_SUPPORT_PICTURE_PICTURE_MARKS_H

#include "pattern_marks.h"

#include <QImage>
#include <QRect>

#include <string>
#include <vector>

namespace tavello::test {

// What the screenshot of a window the picture was letterboxed into does not
// show as it should: every mark at its place, black bars beside the picture
// and more than one colour in it. Empty when it shows the picture.
std::vector<std::string> PictureProblems(const QImage &screenshot, const PictureMarks &picture);
// The same as failures of the running gtest test.
void ExpectShowsPicture(const QImage &screenshot, const PictureMarks &picture);

// Whether every pixel of the screenshot inside area (clipped to it) has the
// colour of the first: nothing but a fill was drawn there. An empty area
// counts as one colour.
bool IsOneColour(const QImage &screenshot, const QRect &area);

} // namespace tavello::test

#endif
