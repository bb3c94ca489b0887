// The logo tile of the TV guide's logo column and of the programme search's
// channel results: the channel's logo picture, or its name.
#ifndef TAVELLO_VIEWS_GUIDE_TV_GUIDE_LOGO_ICON_LIST_ITEM_H
#define TAVELLO_VIEWS_GUIDE_TV_GUIDE_LOGO_ICON_LIST_ITEM_H

#include "logo_tile_widget.h"
#include "ui_tv_guide_logo_icon_list_item.h"

class TvGuideLogoIconListItem : public LogoTileWidget, public Ui_TvGuideLogoIconListItem {
    Q_OBJECT

public:
    explicit TvGuideLogoIconListItem(QWidget *parent = nullptr);

    void SetLogo(const QString &logo) override;
};

#endif
