// The full-window overlays keep their content in a 16:9 box centred by four
// spacers: the first and last items of a horizontal layout (the side pads)
// and of the vertical layout inside it (the top and bottom pads). This sets
// the pads' sizes; a negative pad is kept as it is.
#ifndef TAVELLO_VIEWS_CENTRING_PADS_H
#define TAVELLO_VIEWS_CENTRING_PADS_H

class QBoxLayout;

void SetCentringPads(QBoxLayout *sides, QBoxLayout *topAndBottom, int horizontalPad,
                     int verticalPad);

#endif
