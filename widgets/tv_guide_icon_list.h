// The NOW page of the TV guide: one channel tile per play-list entry (logo
// or name, present event, time, progress); clicks and double-clicks become
// the tile's index. A tile is made when its row first comes into view
// (ItemWidgetList::AppendRowMadeInView); until then the row keeps the texts
// read when it was added or last updated.
#ifndef TAVELLO_WIDGETS_TV_GUIDE_ICON_LIST_H
#define TAVELLO_WIDGETS_TV_GUIDE_ICON_LIST_H

#include "item_widget_list.h"

#include <QVector>

class GuideTileWidget;
struct ChannelsItem;

class TvGuideIconList : public ItemWidgetList {
    Q_OBJECT

public:
    // The parent is not passed on: the form's layout makes the list a
    // child.
    explicit TvGuideIconList(QWidget *parent = nullptr);

    // A null record appends an empty row, so later rows keep their
    // indexes. The caller holds PlayListMutex for a stored entry's record.
    void AddItem(ChannelsItem *record);
    // Title, time and progress of the tile, or of the texts kept for a tile
    // still to be made; nothing for a row that does not exist or has no
    // tile. The caller holds PlayListMutex for a stored entry's record.
    void UpdateItem(int index, ChannelsItem *record);
    // Shows the same rows as ClearItems followed by AddItem for each record,
    // but keeps the tiles already there and fills them again: making a tile
    // costs far more than filling one. Selection and scrolling start afresh,
    // as in a new list. The caller holds PlayListMutex for stored records.
    void RefillItems(const QVector<ChannelsItem *> &records);
    void ClearItems();

signals:
    void ChannelsIconItemClickedSig(int nIndex);
    void ChannelsIconItemDoubleClickedSig(int nIndex);

public slots:
    void ChannelsIconItemClicked(QListWidgetItem *item);
    void ChannelsIconItemDoubleClicked(QListWidgetItem *item);
};

#endif
