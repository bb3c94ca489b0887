// The accordion of the TV guide's day pages: the pages stand one below the
// other, sorted by date, and at most one is open. With all closed every day
// bar shows, 12 pixels apart; an open page shows only the bar of the day
// before, itself filling the height, and the bar of the day after. It relays
// the pages' click and time-slot reports and scrolls all pages sideways
// together.
#ifndef TAVELLO_VIEWS_GUIDE_TV_GUIDE_TOOL_BOX_VIEW_H
#define TAVELLO_VIEWS_GUIDE_TV_GUIDE_TOOL_BOX_VIEW_H

#include "ui_tv_guide_tool_box_view.h"

#include <QList>
#include <QWidget>

class QVBoxLayout;
class TvGuideScheduleDayPageView;

class TvGuideToolBoxView : public QWidget, public Ui_TvGuideToolBoxView {
    Q_OBJECT

public:
    explicit TvGuideToolBoxView(QWidget *parent = nullptr);

    // Takes the page into the list (sorted by date) and the column (after
    // the pages placed before it).
    void AddPage(TvGuideScheduleDayPageView *page);
    // Every page becomes a closed bar; the page count.
    int CloseAllPages();
    void SortPages();
    // 1 when a is later, -1 when earlier, 0 on the same date (the weekday
    // is not compared); a missing page comes first.
    int ComparePageDates(TvGuideScheduleDayPageView *a, TvGuideScheduleDayPageView *b) const;
    void RemoveAllPages();
    TvGuideScheduleDayPageView *PageAt(int index) const;
    TvGuideScheduleDayPageView *FindPage(int year, int month, int day, int week) const;
    int PageCount() const;
    void ScrollAllPagesToRow(int row);
    void SetAllPagesScrollValue(int value);

signals:
    void ScheduleListItemClickedSig(int channelIndex, int year, int month, int day, int week,
                                    int eventIndex);
    void ScheduleListTimeSlotChangedSig(int channelIndex, int year, int month, int day, int week,
                                        int eventIndex);

public slots:
    void DayPageBarClickedSlot(TvGuideScheduleDayPageView *page);
    void ScheduleListItemClickedSlot(int channelIndex, int year, int month, int day, int week,
                                     int eventIndex);
    void ScheduleListTimeSlotChangedSlot(int channelIndex, int year, int month, int day, int week,
                                         int eventIndex);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    // The height of the open page at index i for an accordion of height h.
    int OpenPageHeight(int index, bool barAbove, int h, int bar) const;
    static void MakeBar(TvGuideScheduleDayPageView *page, bool shown);

    QList<TvGuideScheduleDayPageView *> m_pages;
    QVBoxLayout *m_pPageLayout;
};

#endif
