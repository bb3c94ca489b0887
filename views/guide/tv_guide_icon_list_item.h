// The channel tile of the TV guide's NOW page and of the programme search's
// results: the channel's logo picture (or its name), the event's time span,
// its title in a scrolling label and a thin progress bar. In the search
// results it also keeps the service key and its own deep copy of the
// programme record, which it hands back on a click.
#ifndef TAVELLO_VIEWS_GUIDE_TV_GUIDE_ICON_LIST_ITEM_H
#define TAVELLO_VIEWS_GUIDE_TV_GUIDE_ICON_LIST_ITEM_H

#include "guide_tile_widget.h"
#include "ui_tv_guide_icon_list_item.h"

#include "si/dvb_service.h"

class QLabel;
struct ChannelsItem;

class TvGuideIconListItem : public GuideTileWidget, public Ui_TvGuideIconListItem {
    Q_OBJECT

public:
    explicit TvGuideIconListItem(QWidget *parent = nullptr);
    ~TvGuideIconListItem() override;

    void SetLogo(const QString &logo) override;
    void SetTitle(const QString &title) override;
    void SetTime(const QString &time) override;
    void SetProgress(const int &progress) override;
    void SetItemInfo(ServiceKey key, ChannelsItem *record) override;
    void GetItemInfo(ServiceKey *key, ChannelsItem *record) override;
    // Releases the kept copy and zeroes the key.
    void ClearItemInfo();

private:
    QLabel *m_pLogoLabel;
    ServiceKey m_stServiceKey{};
    ChannelsItem *m_pItemInfo = nullptr;
};

#endif
