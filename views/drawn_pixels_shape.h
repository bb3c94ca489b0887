// Without a compositing manager an X server shows the transparent pixels of
// a translucent window as black, over whatever lies beneath it. An overlay
// that draws over only part of its area therefore keeps its window's shape
// to the pixels it draws, and holds no pixel while it draws nothing.
#ifndef TAVELLO_VIEWS_DRAWN_PIXELS_SHAPE_H
#define TAVELLO_VIEWS_DRAWN_PIXELS_SHAPE_H

#include <QPoint>
#include <QRegion>

class QImage;
class QWidget;

// The pixels of the picture with any alpha but zero, with the picture's
// top left corner at `at`.
QRegion DrawnPixels(const QImage &picture, const QPoint &at = QPoint());

// Shapes the widget to the drawn pixels. Nothing drawn gives a shape of one
// pixel outside the widget, since an empty one would remove the shape.
void KeepShapeToDrawnPixels(QWidget *widget, const QRegion &drawn);

#endif
