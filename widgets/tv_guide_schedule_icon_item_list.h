// The event cells of one channel's row on a day page of the TV guide
// (placed by the row widget's form); reports the clicked cell's index.
#ifndef TAVELLO_WIDGETS_TV_GUIDE_SCHEDULE_ICON_ITEM_LIST_H
#define TAVELLO_WIDGETS_TV_GUIDE_SCHEDULE_ICON_ITEM_LIST_H

#include <QListWidget>

class TvGuideScheduleIconItemList : public QListWidget {
    Q_OBJECT

public:
    // The parent is not passed on: the form's layout makes the list a
    // child.
    explicit TvGuideScheduleIconItemList(QWidget *parent = nullptr);

signals:
    void IconItemListItemClickedSig(int index);

public slots:
    void IconItemListItemClicked(QListWidgetItem *item);
};

#endif
