#include "drawn_pixels_shape.h"

#include <QBitmap>
#include <QImage>
#include <QWidget>

QRegion DrawnPixels(const QImage &picture, const QPoint &at) {
    if (picture.isNull()) {
        return QRegion();
    }
    // The alpha mask's own threshold would leave out faint pixels: every
    // drawn pixel becomes opaque first.
    QImage drawn = picture.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < drawn.height(); ++y) {
        auto *row = reinterpret_cast<QRgb *>(drawn.scanLine(y));
        for (int x = 0; x < drawn.width(); ++x) {
            row[x] = qAlpha(row[x]) != 0 ? 0xFF000000u : 0u;
        }
    }
    return QRegion(QBitmap::fromImage(drawn.createAlphaMask())).translated(at);
}

void KeepShapeToDrawnPixels(QWidget *widget, const QRegion &drawn) {
    widget->setMask(drawn.isEmpty() ? QRegion(-1, -1, 1, 1) : drawn);
}
