/*
 * Shows a logo string as a centred picture loaded from that path when it contains the skin marker,
 * otherwise as text.
 */
#include "tv_guide_logo_icon_list_item.h"

#include "skin_path.h"

#include <QPixmap>

TvGuideLogoIconListItem::TvGuideLogoIconListItem(QWidget *parent) : LogoTileWidget(parent) {
    setupUi(this);
}

void TvGuideLogoIconListItem::SetLogo(const QString &logo) {
    if (logo.contains(SkinMarker())) {
        LogoLabel->setPixmap(QPixmap(logo));
        LogoLabel->setAlignment(Qt::AlignCenter);
    } else {
        LogoLabel->setText(logo);
    }
}
