// One channel's programme of one day on a day page of the TV guide: a column
// of 40-pixel cells, one per event ("HH:MM title", or "NOW title" for the
// event running when the cell was made) with the blank cells the day page
// puts above and below them. It answers which cell lies under a screen
// point, scrolls itself to a cell or to the running event, and reports
// clicks and, while its scroll bar is shown, scrolling.
#ifndef TAVELLO_VIEWS_GUIDE_TV_GUIDE_SCHEDULE_LIST_ITEM_H
#define TAVELLO_VIEWS_GUIDE_TV_GUIDE_SCHEDULE_LIST_ITEM_H

#include "schedule_row_widget.h"
#include "ui_tv_guide_schedule_list_item.h"

#include <QPoint>
#include <QString>

class QScrollBar;

// The text of a blank cell, and of no cell at all.
extern const char kBlankCellText[]; // "   "

class TvGuideScheduleListItem : public ScheduleRowWidget, public Ui_TvGuideScheduleListItem {
    Q_OBJECT

public:
    // Cells are this tall; the day page lays its strip out in these steps.
    static constexpr int kCellHeight = 40;

    explicit TvGuideScheduleListItem(QWidget *parent = nullptr);

    // Appends a cell; an event running now (start < now < end) is marked
    // "NOW". The entry stays the caller's.
    void AddEvent(EpgEventEntry *event) override;
    // Inserts a cell with the start time and title, never marked "NOW".
    void InsertEvent(int row, EpgEventEntry *event) override;
    void RemoveEvent(int row) override;
    void RemoveLastEvent() override;
    void Clear() override;
    void ShowScrollBar() override;
    void HideScrollBar() override;

    int GetCellCount() const;
    // The text of the cell under a screen point, kBlankCellText for none.
    QString ItemTextAt(const QPoint &globalPos) const;
    // The index of the cell under a screen point, -1 for none.
    int CellIndexAt(const QPoint &globalPos) const;
    // Scrolls the cell to the top; nothing for a cell that does not exist.
    void ScrollCellToTop(int index);
    // Scrolls the first running cell at or below leadingBlanks so that it
    // stands leadingBlanks cells below the top; nothing without one.
    void ScrollToNow(int leadingBlanks);
    // The index of the first cell at or below `from` marked "NOW", -1 for
    // none.
    int NowCellIndex(int from = 0) const;

public slots:
    void ItemClickedSlot(int index);
    void onScrollBarValueChanged(int value);

private:
    QListWidgetItem *NewCell(const QString &text) const;

    QScrollBar *m_pScrollBar;
    bool m_bScrollBarShown = false;
};

#endif
