#include "centring_pads.h"

#include <QBoxLayout>
#include <QSpacerItem>

namespace {

// The box's shape, 16:9.
constexpr int kBoxWidthUnits = 16;
constexpr int kBoxHeightUnits = 9;

} // namespace

// In integers, exact: for every size from 200 x 100 to 3999 x 2399 the same
// box as the single-precision 16:9 ratio the screens used before gave.
QRect CentredContentBox(const QSize &area) {
    const int width = area.width();
    const int height = area.height();
    if (width * kBoxHeightUnits < height * kBoxWidthUnits) {
        // Narrower than 16:9: the full width, bands above and below.
        const int top = (height * kBoxWidthUnits - width * kBoxHeightUnits) / (2 * kBoxWidthUnits);
        return QRect(-1, top, width + 2, width * kBoxHeightUnits / kBoxWidthUnits);
    }
    // Bands left and right; the left edge one pixel out, rounded toward zero.
    const int left = (width * kBoxHeightUnits - height * kBoxWidthUnits - 2 * kBoxHeightUnits) /
                     (2 * kBoxHeightUnits);
    return QRect(left, 0, height * kBoxWidthUnits / kBoxHeightUnits + 2, height);
}

void SetCentringPads(QBoxLayout *sides, QBoxLayout *topAndBottom, int horizontalPad,
                     int verticalPad) {
    for (int index : {0, sides->count() - 1}) {
        sides->itemAt(index)->spacerItem()->changeSize(horizontalPad, 0, QSizePolicy::Minimum,
                                                       QSizePolicy::Fixed);
    }
    for (int index : {0, topAndBottom->count() - 1}) {
        topAndBottom->itemAt(index)->spacerItem()->changeSize(0, verticalPad, QSizePolicy::Fixed,
                                                              QSizePolicy::Minimum);
    }
    sides->invalidate();
    topAndBottom->invalidate();
}
