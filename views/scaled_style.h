// The per-widget style sheets of the views whose fonts and paddings follow
// the size of the video area: design pixels of a 1920 x 1080 picture times
// the scale factor, truncated toward zero. Each sheet replaces the widget's
// own sheet.
#ifndef TAVELLO_VIEWS_SCALED_STYLE_H
#define TAVELLO_VIEWS_SCALED_STYLE_H

#include <QString>

class QWidget;

int ScaledPixels(int designPixels, double scale);

// "font-size: %1px;"
QString ScaledFontSizeStyle(int designPixels, double scale);

// "padding:  %1px %2px  %1px %2px;" (vertical, then horizontal padding).
QString ScaledPaddingStyle(int verticalPixels, int horizontalPixels, double scale);

// Sets the sheet unless the widget has it already: a new sheet polishes the
// widget and everything below it again, and the scaling steps set the same
// sheets over and over.
void SetChangedStyleSheet(QWidget *widget, const QString &sheet);

#endif
