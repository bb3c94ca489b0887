// Text set into a box: broken at word boundaries into at most a given
// number of lines and shrunk until every line fits, then drawn centred.
#ifndef TAVELLO_TOOLS_SKINGEN_FITTED_TEXT_H
#define TAVELLO_TOOLS_SKINGEN_FITTED_TEXT_H

#include <QColor>
#include <QRectF>
#include <QString>
#include <QStringList>

class QPainter;

namespace tavello::skingen {

struct FittedText {
    int pixelSize = 0; // 0 when the text does not fit even at the smallest size
    QStringList lines; // the text's lines at that size
    double lineHeight = 0;
};

// The largest size from maxSize down to minSize (Open Sans Semibold) at
// which the text fits the box in at most maxLines lines, no line wider than
// the box; a word is never broken.
FittedText FitText(const QString &text, const QSizeF &box, int maxLines, int maxSize, int minSize);

// Draws the fitted lines centred in the box.
void DrawFittedText(QPainter &painter, const FittedText &text, const QRectF &box,
                    const QColor &colour);

} // namespace tavello::skingen

#endif
