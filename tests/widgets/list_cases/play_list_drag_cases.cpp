#include "play_list_drag_cases.h"

#include "display_records.h"
#include "pointer_script.h"
#include "wait_with_events.h"

#include "play_list_view.h"

#include <QSignalSpy>
#include <QTest>

#include <vector>

using tavello::test::PointerScript;
using tavello::test::RowCentre;
using tavello::test::RowWidget;
using tavello::test::ShowList;

namespace {

// Ten rows, all visible, with room below the last one.
void ShowTenRows(PlayListView &view) {
    tavello::test::AddPlayListRows(view, 10);
    const int rowHeight = view.item(0)->sizeHint().height();
    QVERIFY(ShowList(view, QSize(0, rowHeight * 12)));
}

// A row's point in the window's coordinates.
QPoint InWindow(PlayListView &view, const QPoint &inViewport) {
    return view.viewport()->mapTo(&view, inViewport);
}

// Drags from the centre of row start to the point and waits until the
// gesture has been played.
bool Drag(PlayListView &view, int start, const QPoint &to) {
    PointerScript script(view.windowHandle());
    const QPoint from = InWindow(view, RowCentre(view, start));
    script.Press(from).MoveTo(to, 8).Release(to);
    script.Play();
    return QTest::qWaitFor([&script] { return script.Finished(); }, 20000);
}

} // namespace

void PlayListDragCases::dropReportsTheMove_data() {
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("target"); // -1: below the last row
    QTest::addColumn<int>("end");
    QTest::newRow("2 onto 5") << 2 << 5 << 4;
    QTest::newRow("5 onto 2") << 5 << 2 << 3;
    QTest::newRow("4 below the last row") << 4 << -1 << 9;
    QTest::newRow("4 onto itself") << 4 << 4 << 4;
}

void PlayListDragCases::dropReportsTheMove() {
    QFETCH(int, start);
    QFETCH(int, target);
    QFETCH(int, end);
    PlayListView view;
    ShowTenRows(view);
    QSignalSpy moved(&view, &PlayListView::ChannelsItemMoveSig);
    QPoint to;
    if (target < 0) {
        const QRect last = view.visualItemRect(view.item(9));
        to = InWindow(view, QPoint(last.center().x(), last.bottom() + last.height() / 2));
    } else {
        // Onto itself: far enough to start the drag, still on the row.
        const int shift = target == start ? view.item(0)->sizeHint().height() / 3 : 0;
        to = InWindow(view, RowCentre(view, target) + QPoint(0, shift));
    }
    QVERIFY(Drag(view, start, to));
    QTRY_COMPARE(moved.count(), 1);
    QCOMPARE(moved.at(0).at(0).toInt(), start);
    QCOMPARE(moved.at(0).at(1).toInt(), end);
    // The view does not reorder its rows itself.
    QCOMPARE(view.count(), 10);
    QWidget *startRow = RowWidget(view, start);
    QVERIFY(startRow != nullptr);
    QVERIFY(startRow->styleSheet().contains(QStringLiteral("QWidget#PlayListItem")));
    // The panel moves the entry and fills the list again: no row keeps the
    // drag's look.
    std::vector<Record> records;
    QVector<ChannelsItem *> refill;
    for (int row = 0; row < 10; ++row) {
        records.push_back(MakeRecord());
        refill.append(records.back().get());
    }
    view.RefillItems(refill);
    for (int row = 0; row < view.count(); ++row) {
        QVERIFY(RowWidget(view, row)->styleSheet().isEmpty());
    }
}

void PlayListDragCases::noDropWithDragAndDropOff() {
    PlayListView view;
    ShowTenRows(view);
    view.SetDragDropEnabled(false);
    QSignalSpy moved(&view, &PlayListView::ChannelsItemMoveSig);
    QVERIFY(Drag(view, 2, InWindow(view, RowCentre(view, 5))));
    QVERIFY(tavello::test::SettleThreadsAndEvents("the drag", std::chrono::seconds(20)));
    QCOMPARE(moved.count(), 0);
    QVERIFY(!view.acceptDrops());
}

void PlayListDragCases::dragEndingOutsideLeavesNoPressedRow() {
    PlayListView view;
    ShowTenRows(view);
    QSignalSpy moved(&view, &PlayListView::ChannelsItemMoveSig);
    QVERIFY(Drag(view, 2, QPoint(view.width() + 200, view.height() / 2)));
    QVERIFY(tavello::test::SettleThreadsAndEvents("the drag", std::chrono::seconds(20)));
    QCOMPARE(moved.count(), 0);
    QVERIFY(RowWidget(view, 2)->styleSheet().contains(QStringLiteral("QWidget#PlayListItem")));
    // A plain move over the rows afterwards starts no drag of row 2.
    RowWidget(view, 2)->setStyleSheet(QString());
    PointerScript script(view.windowHandle());
    script.MoveTo(InWindow(view, RowCentre(view, 2)), 1)
        .MoveTo(InWindow(view, RowCentre(view, 6)), 8);
    script.Play();
    QVERIFY(QTest::qWaitFor([&script] { return script.Finished(); }, 20000));
    QCOMPARE(RowWidget(view, 2)->styleSheet(), QString());
    QCOMPARE(moved.count(), 0);
}
