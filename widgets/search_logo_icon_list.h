// The channels found by the programme search: one logo tile per channel; a
// click reports the tile's index.
#ifndef TAVELLO_WIDGETS_SEARCH_LOGO_ICON_LIST_H
#define TAVELLO_WIDGETS_SEARCH_LOGO_ICON_LIST_H

#include "item_widget_list.h"

struct ChannelsItem;

class SearchLogoIconList : public ItemWidgetList {
    Q_OBJECT

public:
    // The parent is not passed on: the search page's layout makes the list
    // a child.
    explicit SearchLogoIconList(QWidget *parent = nullptr);

    // A record without a channel name adds nothing; the logo text is read
    // now, the tile made when the row comes into view.
    void AddItem(ChannelsItem *record);
    void ClearItems();

signals:
    void IconListItemClickedSig(int nIndex);

public slots:
    void IconListItemClicked(QListWidgetItem *item);
};

#endif
