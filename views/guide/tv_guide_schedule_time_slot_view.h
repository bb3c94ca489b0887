// The 40-pixel band that an open day page of the TV guide lays across its
// channel rows: one box per visible row with the text of that row's cell
// under the band ("No data" for a blank cell), the box of the row under the
// pointer highlighted. It takes no mouse input: clicks, hover and the wheel
// reach the rows beneath.
#ifndef TAVELLO_VIEWS_GUIDE_TV_GUIDE_SCHEDULE_TIME_SLOT_VIEW_H
#define TAVELLO_VIEWS_GUIDE_TV_GUIDE_SCHEDULE_TIME_SLOT_VIEW_H

#include "ui_tv_guide_schedule_time_slot_view.h"

#include <QList>
#include <QPoint>
#include <QString>
#include <QWidget>

// One row's box in strip coordinates.
struct TimeSlotInfo {
    QPoint position;
    int width = 0;
    int height = 0;
    QString text; // the cell's text, or "   " for a blank cell or none
};

class TvGuideScheduleTimeSlotView : public QWidget, public Ui_TvGuideScheduleTimeSlotView {
    Q_OBJECT

public:
    explicit TvGuideScheduleTimeSlotView(QWidget *parent = nullptr);

    void SetTimeSlots(const QList<TimeSlotInfo> &timeSlots);
    // Only x counts: the first box that spans it becomes the selected one;
    // outside every box nothing changes.
    void SelectTimeSlotAt(const QPoint &point);
    // Whether the first box that spans x shows the running event.
    bool IsNowTimeSlotAt(const QPoint &point) const;

    const QList<TimeSlotInfo> &TimeSlots() const { return m_slots; }
    int SelectedIndex() const { return m_nSelected; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    // The index of the first box that spans x, -1 for none.
    int SlotIndexAt(int x) const;

    QList<TimeSlotInfo> m_slots;
    int m_nSelected = -1;
};

#endif
