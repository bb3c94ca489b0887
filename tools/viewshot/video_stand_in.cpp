/*
 * Paints a diagonal dark gradient over its whole area and serves as the host widget that a view is
 * built into and grabbed from.
 */
#include "video_stand_in.h"

#include <QLinearGradient>
#include <QPainter>

VideoStandIn::VideoStandIn(const QSize &size) {
    // Lets show() lay out the widget and its children without a window appearing on the screen.
    setAttribute(Qt::WA_DontShowOnScreen);
    resize(size);
}

void VideoStandIn::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    QLinearGradient gradient(0, 0, width(), height());
    gradient.setColorAt(0.0, QColor(0x10, 0x16, 0x20));
    gradient.setColorAt(1.0, QColor(0x24, 0x2c, 0x38));
    painter.fillRect(rect(), gradient);
}
