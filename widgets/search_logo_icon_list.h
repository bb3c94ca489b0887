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
    // Makes tiles ahead for the rows added next, at most `most` now,
    // towards as many as fill the height with perRow a row; returns how
    // many are still wanted.
    int MakeSpareTiles(int height, int perRow, int most = std::numeric_limits<int>::max());

signals:
    void IconListItemClickedSig(int nIndex);

public slots:
    void IconListItemClicked(QListWidgetItem *item);
};

#endif
