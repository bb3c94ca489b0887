// One day of the TV guide's PROGRAMS page: a day bar and, below it, one
// column per channel with that channel's events of the day. An open page
// lays a time-slot strip across the middle of the columns and puts blank
// cells above and below every column's events, so that any event can be
// scrolled under the strip. Clicks on cells and scrolling of a column come
// out as (channel, year, month, day, weekday, event index).
#ifndef TAVELLO_VIEWS_GUIDE_TV_GUIDE_SCHEDULE_DAY_PAGE_VIEW_H
#define TAVELLO_VIEWS_GUIDE_TV_GUIDE_SCHEDULE_DAY_PAGE_VIEW_H

#include "epg_programs_list_data_base.h"
#include "ui_tv_guide_schedule_day_page_view.h"

#include <QList>
#include <QPoint>
#include <QSize>
#include <QString>
#include <QWidget>

class TvGuideScheduleListItem;
class TvGuideScheduleTimeSlotView;

class TvGuideScheduleDayPageView : public QWidget, public Ui_TvGuideScheduleDayPageView {
    Q_OBJECT

public:
    explicit TvGuideScheduleDayPageView(QWidget *parent = nullptr);

    void SetBarText(const QString &text);
    void SetDate(int year, int month, int day, int week);
    int GetYear() const { return m_nYear; }
    int GetMonth() const { return m_nMonth; }
    int GetDay() const { return m_nDay; }
    int GetWeek() const { return m_nWeek; }

    // Appends count rows of one blank cell each.
    void AddBlankRows(int count);
    // Replaces the row's cells with the events (sorted by start) and the
    // page's blank cells, and keeps the time slot: a row whose slot showed
    // the running event brings every row to its running event, any other
    // reports the cell that was under the strip.
    void FillRow(int row, QList<EpgEventEntry *> events);
    // Brings the event under the strip; nothing for a missing row or cell.
    void ScrollRowToEvent(int row, int eventIndex);
    // The row's cells less the blank cells (a row without events counts 1);
    // 0 for a missing row.
    int GetEventCount(int row) const;
    // The index among the row's events of the one marked running, -1 for
    // none or a missing row.
    int MarkedRunningEvent(int row) const;
    void ScrollToRow(int row);
    void SetScrollValue(int value);
    bool IsOpen() const;
    QSize GetBarSize() const;
    void Open();
    void Close();
    void UpdateTimeSlots();
    void ScrollAllRowsToNow();

    int LeadingBlankCount() const { return m_nLeadingBlanks; }
    int TrailingBlankCount() const { return m_nTrailingBlanks; }
    TvGuideScheduleTimeSlotView *TimeSlotView() const { return m_pTimeSlotView; }
    TvGuideScheduleListItem *RowWidget(int row) const;

signals:
    void PageBarClickedSig(TvGuideScheduleDayPageView *page);
    void ListItemClickedSig(int channelIndex, int year, int month, int day, int week,
                            int eventIndex);
    void TimeSlotChangedSig(int channelIndex, int year, int month, int day, int week,
                            int eventIndex);

public slots:
    void PageBarClickedSlot();
    void ListItemClickedSlot(int ChannelIndex, int EventIndex);
    void IconListItemScrollBarValueChangedSlot(QPoint pos, int value);
    void IconListItemHoverSlot(int ChannelIndex, QPoint pos);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    int BarHeight() const;
    // Places the strip in the middle of the area below the bar, gives every
    // row the blank cells of the page's height and makes the rows as tall
    // as the list. Needs a page more than twice as high as its bar.
    void LayOutStrip(bool showStrip);
    // The row's left edge in page coordinates.
    int RowLeft(int row) const;
    // The vertical middle of the strip in page coordinates.
    int StripMiddle() const;

    int m_nYear = 0;
    int m_nMonth = 0;
    int m_nDay = 0;
    int m_nWeek = 0;
    TvGuideScheduleTimeSlotView *m_pTimeSlotView;
    int m_nLeadingBlanks = 0;
    int m_nTrailingBlanks = 0;
};

#endif
