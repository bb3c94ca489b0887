/*
 * Looks inside labels: a picture counts if the pixmap is not null, a marquee if a child timer is
 * active.
 */
#include "shown_picture.h"

#include "kv_label.h"

#include <QLabel>
#include <QPixmap>
#include <QTimer>

bool ShowsPicture(const QLabel &label) {
    return !label.pixmap(Qt::ReturnByValue).isNull();
}

bool MarqueeRuns(const KvLabel &label) {
    for (const QTimer *timer : label.findChildren<QTimer *>()) {
        if (timer->isActive()) {
            return true;
        }
    }
    return false;
}
