#include "centring_pads.h"

#include <QBoxLayout>
#include <QSpacerItem>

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
