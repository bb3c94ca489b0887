// A blank picture to draw a skin picture on: premultiplied ARGB, fully
// transparent.
#ifndef TAVELLO_TOOLS_SKINGEN_TRANSPARENT_CANVAS_H
#define TAVELLO_TOOLS_SKINGEN_TRANSPARENT_CANVAS_H

#include <QImage>

namespace tavello::skingen {

inline QImage TransparentCanvas(int width, int height) {
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

} // namespace tavello::skingen

#endif
