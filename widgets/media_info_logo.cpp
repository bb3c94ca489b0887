/*
 * Turns the release of the left button into the clicked signal; other buttons emit nothing.
 */
#include "media_info_logo.h"

#include <QMouseEvent>

MediaInfoLogo::MediaInfoLogo(QWidget *parent) : QLabel(parent) {}

void MediaInfoLogo::mouseReleaseEvent(QMouseEvent *event) {
    if (event->button() == Qt::LeftButton) {
        emit clicked();
    }
}
