// What a day page of the TV guide asks of one channel's row of event cells.
// The guide builds the row itself (TvGuideScheduleListItem); the day page
// creates it through the registered factory (list_item_factories.h).
#ifndef TAVELLO_WIDGETS_SCHEDULE_ROW_WIDGET_H
#define TAVELLO_WIDGETS_SCHEDULE_ROW_WIDGET_H

#include <QWidget>

struct EpgEventEntry;

class ScheduleRowWidget : public QWidget {
    Q_OBJECT

public:
    explicit ScheduleRowWidget(QWidget *parent = nullptr);

    // The entry stays the caller's: the row keeps only the cell's text.
    virtual void AddEvent(EpgEventEntry *event) = 0;
    virtual void InsertEvent(int position, EpgEventEntry *event) = 0;
    virtual void RemoveEvent(int position) = 0;
    virtual void RemoveLastEvent() = 0;
    virtual void Clear() = 0;
    // The row's vertical scroll bar always on or always off.
    virtual void ShowScrollBar() = 0;
    virtual void HideScrollBar() = 0;

signals:
    // A cell of the row was clicked.
    void ItemClickedSig(int index);
    // The row's vertical scroll bar moved.
    void onScrollBarValueChangedSig(int value);
};

#endif
