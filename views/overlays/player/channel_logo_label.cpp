/*
 * Fills a label with a picture or with plain text; QLabel drops the one when the other is set.
 */
#include "channel_logo_label.h"

#include "skin_path.h"

#include <QLabel>
#include <QPixmap>

void ShowChannelLogo(QLabel *label, const QString &logoText) {
    label->setTextFormat(Qt::PlainText);
    if (logoText.contains(SkinMarker())) {
        label->setPixmap(QPixmap(logoText));
    } else {
        label->setText(logoText);
    }
}
