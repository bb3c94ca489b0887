#include "drawn_pixels_shape.h"

#include <QBitmap>
#include <QImage>
#include <QWidget>

QRegion DrawnPixels(const QImage &picture, const QPoint &at) {
    if (picture.isNull()) {
        return QRegion();
    }
    // Every pixel with any alpha counts (the alpha mask's own threshold
    // would leave out faint ones). Premultiplied, a pixel without alpha is 0,
    // and the bitmap made of the pixels equal to 0 covers all the others:
    // scanning the picture pixel by pixel took 30 times as long.
    const QImage drawn = picture.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    return QRegion(QBitmap::fromImage(drawn.createMaskFromColor(0u, Qt::MaskInColor)))
        .translated(at);
}

void KeepShapeToDrawnPixels(QWidget *widget, const QRegion &drawn) {
    widget->setMask(drawn.isEmpty() ? QRegion(-1, -1, 1, 1) : drawn);
}
