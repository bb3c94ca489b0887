// One day page of the TV guide's PROGRAMS page: one row widget per channel,
// each holding that channel's events of the day as text cells. It reports a
// click on a cell as (channel row, cell), the channel row under the pointer
// and the movement of a row's scroll bar; it never scrolls by the wheel.
#ifndef TAVELLO_WIDGETS_TV_GUIDE_SCHEDULE_ICON_LIST_H
#define TAVELLO_WIDGETS_TV_GUIDE_SCHEDULE_ICON_LIST_H

#include "item_widget_list.h"

#include <QList>
#include <QPoint>

#include <functional>

class ScheduleRowWidget;
struct EpgEventEntry;

class TvGuideScheduleIconList : public ItemWidgetList {
    Q_OBJECT

public:
    explicit TvGuideScheduleIconList(QWidget *parent = nullptr);

    // Appends a channel's row with the events in list order, or one blank
    // cell for an empty list. The entries stay the caller's.
    void AddRow(QList<EpgEventEntry *> &events);
    // The operations on an existing row do nothing for a row that does not
    // exist or has no row widget; the counting ones then return 0 and
    // otherwise the count they handled.
    int PrependBlankEvents(int row, int count);
    int AppendBlankEvents(int row, int count);
    int RemoveFirstEvents(int row, int count);
    int RemoveLastEvents(int row, int count);
    void SetRowEvents(int row, QList<EpgEventEntry *> events);

signals:
    void IconListItemClickedSig(int ChannelIndex, int EventIndex);
    void IconListItemScrollBarValueChangedSig(QPoint pos, int value);
    void IconListItemHoverSig(int ChannelIndex, QPoint pos);

public slots:
    void IconListItemClicked(int IconListItemIndex);
    void onScrollBarValueChangedSot(int value);

protected:
    // The scroll range ends on a column edge (column_scroll_range.h).
    void updateGeometries() override;
    bool event(QEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;

private:
    ScheduleRowWidget *RowWidget(int row) const;
    // The row whose widget is the signal's sender, or -1.
    int SenderRow() const;
    // A blank cell (" " at time " "), released right after the row took
    // its text.
    static void AddBlankEvent(ScheduleRowWidget *row, bool atFront);
    // The events in list order, or one blank cell for none.
    static void AddEventsOrBlank(ScheduleRowWidget *row, const QList<EpgEventEntry *> &events);
    // The step count times on the row's widget; the count, or 0 without
    // one.
    int RepeatOnRow(int row, int count, const std::function<void(ScheduleRowWidget *)> &step);
};

#endif
