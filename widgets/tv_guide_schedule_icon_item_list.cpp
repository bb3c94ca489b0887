/*
 * Forwards a click on an event cell as the cell's row number, which is its position in the
 * channel's list of events.
 */
#include "tv_guide_schedule_icon_item_list.h"

TvGuideScheduleIconItemList::TvGuideScheduleIconItemList(QWidget *) : QListWidget(nullptr) {
    setFocusPolicy(Qt::NoFocus);
    setMouseTracking(true);
    connect(this, &QListWidget::itemClicked, this,
            &TvGuideScheduleIconItemList::IconItemListItemClicked);
}

void TvGuideScheduleIconItemList::IconItemListItemClicked(QListWidgetItem *item) {
    emit IconItemListItemClickedSig(row(item));
}
