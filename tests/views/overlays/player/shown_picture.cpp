#include "shown_picture.h"

#include <QLabel>
#include <QPixmap>

bool ShowsPicture(const QLabel &label) {
    return !label.pixmap(Qt::ReturnByValue).isNull();
}
