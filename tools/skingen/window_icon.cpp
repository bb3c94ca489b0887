/*
 * Paints the icon in layers from back to front: a rounded tile with a vertical gradient, a ring,
 * then a filled triangle. The coordinates are fixed pixels of the 256 x 256 canvas, so another
 * size means changing them all.
 */
#include "window_icon.h"

#include "skin_colours.h"
#include "transparent_canvas.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace tavello::skingen {

QImage WindowIcon() {
    QImage image = TransparentCanvas(256, 256);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath tile;
    tile.addRoundedRect(QRectF(8, 8, 240, 240), 48, 48);
    QLinearGradient fill(0, 8, 0, 248);
    fill.setColorAt(0, kNavyRaised);
    fill.setColorAt(1, kNavyDeep);
    painter.fillPath(tile, fill);
    painter.setPen(QPen(kAccent, 10));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(QRectF(48, 48, 160, 160));
    QPainterPath triangle;
    triangle.moveTo(106, 86);
    triangle.lineTo(176, 128);
    triangle.lineTo(106, 170);
    triangle.closeSubpath();
    // The round 12-pixel pen widens the triangle by 6 pixels on each side and rounds its corners.
    painter.setPen(QPen(kText, 12, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(kText);
    painter.drawPath(triangle);
    return image;
}

} // namespace tavello::skingen
