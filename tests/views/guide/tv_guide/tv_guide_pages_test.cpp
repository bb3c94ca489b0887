// The day page (strip and blank cells, clicks, refills, scrolling) and the
// accordion of day pages (bars, the open page's height, relayed signals).
#include "tv_guide_fixture.h"

#include "guide/tv_guide_schedule_day_page_view.h"
#include "guide/tv_guide_schedule_list_item.h"
#include "guide/tv_guide_schedule_time_slot_view.h"
#include "guide/tv_guide_tool_box_view.h"

#include "global_application.h"
#include "offscreen_screen_leak.h"

#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include <memory>

using namespace tavello::test;

namespace {

// Eight hourly events from 08:00; the one from 12:00 runs at 12:30.
void AddDay(EventEntries &events, const std::string &channel) {
    for (int i = 0; i < 8; ++i) {
        events.Add(channel + " " + std::to_string(i), GuideTime(0, 8 + i), 3600);
    }
}

// A day page of the given size in a window of its own, opened, its rows
// filled with the events (an empty list gives a row without events).
struct OpenPage {
    OpenPage(int rows, QSize size) {
        host.resize(size);
        auto *layout = new QVBoxLayout(&host);
        layout->setContentsMargins(0, 0, 0, 0);
        page = new TvGuideScheduleDayPageView(&host);
        layout->addWidget(page);
        layout->addStretch();
        page->SetDate(2024, 3, 5, 2);
        page->AddBlankRows(rows);
        page->setMinimumHeight(size.height());
        page->setMaximumHeight(size.height());
        host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host));
    }

    QStringList Cells(int row) const {
        QStringList texts;
        TvGuideScheduleListItem *widget = page->RowWidget(row);
        for (int i = 0; widget != nullptr && i < widget->GetCellCount(); ++i) {
            texts << widget->ScheduleListWidget->item(i)->text();
        }
        return texts;
    }

    int ScrollValue(int row) const {
        return page->RowWidget(row)->ScheduleListWidget->verticalScrollBar()->value();
    }

    QWidget host;
    TvGuideScheduleDayPageView *page;
};

using DateSignal = QList<QVariant>;
DateSignal Expected(int channel, int eventIndex) {
    return {channel, 2024, 3, 5, 2, eventIndex};
}

} // namespace

class TvGuidePagesTest : public QObject {
    Q_OBJECT

private slots:
    void init() { SetReceiverTime(kGuideNow + 1800); }

    void newPageShowsOnlyItsBar() {
        QWidget host;
        auto *page = new TvGuideScheduleDayPageView(&host);
        host.show();
        QCOMPARE(page->height(), 26);
        QVERIFY(!page->IsOpen());
        QVERIFY(page->TimeSlotView()->isHidden());
        QCOMPARE(page->GetEventCount(0), 0);
    }

    // 524 px: 6 leading and 5 trailing blank cells, strip at y 266 whose
    // middle lies on the first event; a row without events counts 1 and
    // its slot shows the blank marker.
    void openAt524() {
        OpenPage open(3, QSize(900, 524));
        EventEntries first;
        AddDay(first, "A");
        open.page->FillRow(0, first.List());
        open.page->Open();
        QCOMPARE(open.page->LeadingBlankCount(), 6);
        QCOMPARE(open.page->TrailingBlankCount(), 5);
        QCOMPARE(open.page->TimeSlotView()->y(), 266);
        QVERIFY(open.page->TimeSlotView()->isVisible());
        QCOMPARE(open.Cells(0).size(), 6 + 8 + 5);
        QCOMPARE(open.Cells(0).at(6), QStringLiteral("08:00 A 0"));
        QCOMPARE(open.Cells(1).size(), 6 + 1 + 5);
        QCOMPARE(open.page->GetEventCount(0), 8);
        QCOMPARE(open.page->GetEventCount(1), 1);
        QCOMPARE(open.page->GetEventCount(7), 0);
        QTRY_VERIFY(open.page->RowWidget(0)->height() > 266);
        open.page->UpdateTimeSlots();
        const QList<TimeSlotInfo> &timeSlots = open.page->TimeSlotView()->TimeSlots();
        QVERIFY(timeSlots.size() >= 3);
        QCOMPARE(timeSlots.at(0).text, QStringLiteral("08:00 A 0"));
        QCOMPARE(timeSlots.at(1).text, QStringLiteral("   "));
        QCOMPARE(timeSlots.at(1).position.x() - timeSlots.at(0).position.x(), 260);
        QCOMPARE(timeSlots.at(0).width, 230);
    }

    // 60 px leaves 34 px below the bar: no cell fits, nothing is removed.
    void openAt60KeepsTheCells() {
        OpenPage open(2, QSize(900, 60));
        open.page->Open();
        QCOMPARE(open.page->LeadingBlankCount(), 0);
        QCOMPARE(open.page->TrailingBlankCount(), 0);
        QCOMPARE(open.Cells(0).size(), 1);
        OpenPage tiny(1, QSize(900, 40));
        tiny.page->Open();
        QVERIFY(tiny.page->TimeSlotView()->isHidden());
    }

    // Leading blank cells emit nothing; event and trailing cells give the
    // event index.
    void clicks() {
        OpenPage open(2, QSize(900, 524));
        EventEntries events;
        AddDay(events, "B");
        open.page->FillRow(1, events.List());
        open.page->Open();
        QSignalSpy clicked(open.page, &TvGuideScheduleDayPageView::ListItemClickedSig);
        open.page->ListItemClickedSlot(1, 5);
        QCOMPARE(clicked.count(), 0);
        open.page->ListItemClickedSlot(1, 9);
        open.page->ListItemClickedSlot(1, 15);
        QCOMPARE(clicked.count(), 2);
        QCOMPARE(clicked.at(0), Expected(1, 3));
        QCOMPARE(clicked.at(1), Expected(1, 9));
    }

    // A refill keeps the time slot: the cell that was under the strip is
    // reported; a refill while the slot shows the running event brings
    // every row to its running event and reports nothing; a closed page
    // reports nothing.
    void refillKeepsTheTimeSlot() {
        OpenPage open(3, QSize(900, 524));
        EventEntries a;
        EventEntries b;
        EventEntries c;
        AddDay(a, "A");
        AddDay(b, "B");
        AddDay(c, "C");
        open.page->FillRow(0, a.List());
        open.page->FillRow(1, b.List());
        open.page->FillRow(2, c.List());
        open.page->Open();
        QTRY_VERIFY(open.page->RowWidget(0)->height() > 266);
        QSignalSpy changed(open.page, &TvGuideScheduleDayPageView::TimeSlotChangedSig);
        open.page->ScrollRowToEvent(0, 2);
        open.page->UpdateTimeSlots();
        open.page->FillRow(0, a.List());
        QCOMPARE(changed.count(), 1);
        QCOMPARE(changed.at(0), Expected(0, 2));

        open.page->ScrollAllRowsToNow();
        open.page->ScrollRowToEvent(2, 0);
        open.page->UpdateTimeSlots();
        QVERIFY(open.page->TimeSlotView()->TimeSlots().at(0).text.startsWith("NOW"));
        open.page->FillRow(0, a.List());
        QCOMPARE(changed.count(), 1);
        QCOMPARE(open.ScrollValue(2), 4);
        QCOMPARE(open.ScrollValue(1), 4);

        open.page->Close();
        open.page->FillRow(1, b.List());
        QCOMPARE(changed.count(), 1);
    }

    // Scrolling the row whose scroll bar is shown reports the cell under
    // the strip; the hover selects that row's slot.
    void scrollOfTheHoveredRowAndHover() {
        OpenPage open(2, QSize(900, 524));
        EventEntries a;
        AddDay(a, "A");
        open.page->FillRow(1, a.List());
        open.page->Open();
        QTRY_VERIFY(open.page->RowWidget(1)->height() > 266);
        QSignalSpy changed(open.page, &TvGuideScheduleDayPageView::TimeSlotChangedSig);
        TvGuideScheduleListItem *row = open.page->RowWidget(1);
        row->ShowScrollBar();
        row->ScrollCellToTop(3);
        QCOMPARE(changed.count(), 1);
        QCOMPARE(changed.at(0), Expected(1, 3));
        row->ScrollCellToTop(0);
        QCOMPARE(changed.count(), 2);
        QCOMPARE(changed.at(1), Expected(1, 0));

        const QRect rect = open.page->listWidget->visualItemRect(open.page->listWidget->item(1));
        open.page->IconListItemHoverSlot(
            1, open.page->listWidget->viewport()->mapToGlobal(rect.topLeft()));
        open.page->UpdateTimeSlots();
        QCOMPARE(open.page->TimeSlotView()->SelectedIndex(), 1);
    }

    // Seven closed bars take 7 x 26 + 6 x 12 px; opening a page shows the
    // bars around it and gives it the rest of the height.
    void accordion() {
        QWidget host;
        host.resize(900, 600);
        auto *layout = new QVBoxLayout(&host);
        layout->setContentsMargins(0, 0, 0, 0);
        auto *box = new TvGuideToolBoxView(&host);
        layout->addWidget(box);
        for (int day : {6, 5, 7, 8, 9, 10, 11}) {
            auto *page = new TvGuideScheduleDayPageView(&host);
            page->SetDate(2024, 3, day, (day + 2) % 7);
            page->AddBlankRows(2);
            box->AddPage(page);
        }
        QCOMPARE(box->CloseAllPages(), 7);
        host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host));
        QCOMPARE(box->PageAt(0)->GetDay(), 5);
        QCOMPARE(box->PageAt(6)->GetDay(), 11);
        QVERIFY(box->PageAt(7) == nullptr);
        QVERIFY(box->FindPage(2024, 3, 12, 2) == nullptr);
        QCOMPARE(box->FindPage(2024, 3, 7, 2), box->PageAt(2));
        // The page added out of order stands first in the column.
        QTRY_COMPARE(box->PageAt(1)->y(), 0);
        QCOMPARE(box->PageAt(0)->y(), 38);
        QCOMPARE(box->PageAt(6)->geometry().bottom() + 1, 254);

        box->PageAt(0)->PageBarClickedSlot();
        QTRY_COMPARE(box->PageAt(0)->height(), 600 - 38);
        QVERIFY(box->PageAt(0)->IsOpen());
        QVERIFY(!box->PageAt(1)->isHidden());
        for (int i = 2; i < 7; ++i) {
            QVERIFY(box->PageAt(i)->isHidden());
        }
        box->PageAt(3)->PageBarClickedSlot(); // hidden bars are not clicked by users
        QTRY_COMPARE(box->PageAt(3)->height(), 600 - 76);
        QVERIFY(!box->PageAt(2)->isHidden() && !box->PageAt(4)->isHidden());
        QVERIFY(box->PageAt(0)->isHidden() && !box->PageAt(0)->IsOpen());
        box->PageAt(2)->PageBarClickedSlot(); // the bar above the open page
        QVERIFY(box->PageAt(2)->IsOpen());
        QVERIFY(!box->PageAt(3)->IsOpen() && !box->PageAt(3)->isHidden());
        box->PageAt(6)->PageBarClickedSlot();
        QTRY_COMPARE(box->PageAt(6)->height(), 600 - 38);
        QVERIFY(!box->PageAt(5)->isHidden());
        box->PageAt(6)->PageBarClickedSlot();
        for (int i = 0; i < 7; ++i) {
            QVERIFY(!box->PageAt(i)->isHidden() && !box->PageAt(i)->IsOpen());
        }

        QSignalSpy clicked(box, &TvGuideToolBoxView::ScheduleListItemClickedSig);
        QSignalSpy changed(box, &TvGuideToolBoxView::ScheduleListTimeSlotChangedSig);
        emit box->PageAt(2)->ListItemClickedSig(1, 2024, 3, 7, 4, 9);
        emit box->PageAt(2)->TimeSlotChangedSig(1, 2024, 3, 7, 4, -1);
        emit box->PageAt(2)->TimeSlotChangedSig(1, 2024, 3, 7, 4, 0);
        QCOMPARE(clicked.count(), 1);
        QCOMPARE(changed.count(), 1);
        box->RemoveAllPages();
        QCOMPARE(box->PageCount(), 0);
    }
};

int main(int argc, char **argv) {
    GlobalApplication application(argc, argv);
    tavello::desktop::IgnoreOffscreenScreenLeak();
    GuideTestProcess process;
    TvGuidePagesTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tv_guide_pages_test.moc"
