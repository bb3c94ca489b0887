// The full-window overlays keep their content in a 16:9 box centred by four
// spacers: the first and last items of a horizontal layout (the side pads)
// and of the vertical layout inside it (the top and bottom pads). This sets
// the pads' sizes; a negative pad is kept as it is.
#ifndef TAVELLO_VIEWS_CENTRING_PADS_H
#define TAVELLO_VIEWS_CENTRING_PADS_H

#include <QRect>
#include <QSize>

class QBoxLayout;

// The largest 16:9 box centred in an area of the given size (origin 0,0),
// one pixel wider on each side; whole pixels, rounded down.
QRect CentredContentBox(const QSize &area);

void SetCentringPads(QBoxLayout *sides, QBoxLayout *topAndBottom, int horizontalPad,
                     int verticalPad);

#endif
