// What a source picture shows at known places: the demo patterns' colour
// bars and the capture's frame and square, in the source's pixels. Plain
// data, for the in-process checks of a grabbed window (picture_marks.h) and
// for the real-run scenarios' checks of a screenshot alike.
#ifndef TAVELLO_TESTS_SUPPORT_PICTURE_PATTERN_MARKS_H
#define TAVELLO_TESTS_SUPPORT_PICTURE_PATTERN_MARKS_H

#include <cstdint>
#include <string>
#include <vector>

namespace tavello::test {

// A point of the source picture and the colour there.
struct ColourMark {
    std::string what;
    int x;
    int y;
    // 0xAARRGGBB, as Qt's QRgb.
    uint32_t colour;
};

struct PictureMarks {
    int width;
    int height;
    // The shape of a source pixel.
    int sarNum;
    int sarDen;
    std::vector<ColourMark> marks;
};

// The lavfi source "smptehdbars" at 1280x720: the 75 % bars of the top part.
PictureMarks SmpteHdBarsMarks();
// The lavfi source "testsrc" at 720x576: the bars inside and outside the
// circle, above the moving gradient and the counter.
PictureMarks TestsrcMarks();
// The lavfi source "testsrc2" at 1280x720: its six bars near the bottom.
PictureMarks Testsrc2Marks();
// The service "Test HEVC main10" of test-108.ts: a blue picture with a white
// square in the middle.
PictureMarks HevcMain10CaptureMarks();

// The marks of a demo service's lavfi pattern at the size it is encoded
// at; none (only the size) for a pattern without fixed colours.
PictureMarks DemoPatternMarks(const std::string &pattern, int width, int height);

} // namespace tavello::test

#endif
