// The NOW page of the TV guide: one channel tile per play-list entry (logo
// or name, present event, time, progress); clicks and double-clicks become
// the tile's index.
#ifndef TAVELLO_WIDGETS_TV_GUIDE_ICON_LIST_H
#define TAVELLO_WIDGETS_TV_GUIDE_ICON_LIST_H

#include <QListWidget>

class GuideTileWidget;
struct ChannelsItem;

class TvGuideIconList : public QListWidget {
    Q_OBJECT

public:
    // The parent is not passed on: the form's layout makes the list a
    // child.
    explicit TvGuideIconList(QWidget *parent = nullptr);

    // A null record appends an empty row, so later rows keep their
    // indexes. The caller holds PlayListMutex for a stored entry's record.
    void AddItem(ChannelsItem *record);
    // Title, time and progress of the tile; nothing for a row that does not
    // exist or has no tile.
    void UpdateItem(int index, ChannelsItem *record);
    void ClearItems();

signals:
    void ChannelsIconItemClickedSig(int nIndex);
    void ChannelsIconItemDoubleClickedSig(int nIndex);

public slots:
    void ChannelsIconItemClicked(QListWidgetItem *item);
    void ChannelsIconItemDoubleClicked(QListWidgetItem *item);
};

#endif
