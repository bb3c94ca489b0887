/*
 * Drives a PlayListView with records, mouse moves, clicks and keys, and checks what its rows show
 * and which signals it sends. A case makes its records with MakeRecord, hands them to the view,
 * then fetches the row widgets with RowWidget and reads them through the probe or compares their
 * geometry and pixels. Each case builds its own view, so no list state passes from one to the
 * next. Cases about scrolling or visibility show the list first and check that the rows they need
 * hidden really are.
 */
#include "play_list_view_cases.h"

#include "display_records.h"

#include "play_list_view.h"

#include <QImage>
#include <QRect>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QVector>

#include <vector>

using tavello::test::RowCentre;
using tavello::test::RowWidget;
using tavello::test::ShowList;

namespace {

// One shared pixel is enough, so a row cut off by the edge of the viewport counts as visible.
bool RowVisible(const PlayListView &view, int row) {
    return view.viewport()->rect().intersects(view.visualItemRect(view.item(row)));
}

// The list's timers that run, with their intervals.
QList<int> RunningTimers(const PlayListView &view) {
    QList<int> intervals;
    // The search goes through children at every depth but finds QTimer objects only; a timer
    // started with startTimer does not appear.
    for (const QTimer *timer : view.findChildren<QTimer *>()) {
        if (timer->isActive()) {
            intervals << timer->interval();
        }
    }
    return intervals;
}

// Where each widget inside a row lies.
QVector<QRect> ChildGeometries(QWidget *row) {
    QVector<QRect> geometries;
    // A child's geometry is relative to its parent, so two rows at different heights in the list
    // can give equal results. The comparison goes by position in the vector and so needs both rows
    // to have their children in the same order.
    for (const QWidget *child : row->findChildren<QWidget *>()) {
        geometries << child->geometry();
    }
    return geometries;
}

// Moves the pointer to a point given in the view's own coordinates.
void PointAt(PlayListView &view, const QPoint &inView) {
    // QTest takes the position relative to the widget that gets the event, hence the mapping from
    // the view to its viewport.
    QTest::mouseMove(view.viewport(), view.viewport()->mapFrom(&view, inView));
}

} // namespace

void PlayListViewCases::rowShowsTheRecord_data() {
    QTest::addColumn<QByteArray>("logo");
    QTest::addColumn<QByteArray>("start");
    QTest::addColumn<QByteArray>("end");
    QTest::addColumn<QString>("logoText");
    QTest::addColumn<bool>("picture");
    QTest::addColumn<QString>("time");
    // An empty QByteArray stands for a null text.
    QTest::newRow("no logo name") << QByteArray() << QByteArray("20:00") << QByteArray("20:15")
                                  << "Das Erste HD" << false << "20:00 - 20:15";
    // Empty but not null: the record gets a pointer to an empty text here and a null pointer in
    // the row above. Both must show the text in place of a picture.
    QTest::newRow("empty logo name") << QByteArray("") << QByteArray("20:00") << QByteArray("20:15")
                                     << "Das Erste HD" << false << "20:00 - 20:15";
    // Naming this file counts as having no logo, so the text is expected here too.
    QTest::newRow("default logo named")
        << QByteArray("DefaultLogo.png") << QByteArray("20:00") << QByteArray("20:15")
        << "Das Erste HD" << false << "20:00 - 20:15";
    QTest::newRow("logo of the skin")
        << QByteArray(kSkinLogo) << QByteArray("20:00") << QByteArray("20:15") << QString() << true
        << "20:00 - 20:15";
    // With one of the two times missing the whole time text is empty, not half a range such as
    // "20:00 - ". This row leaves the end null, the next one has an empty start.
    QTest::newRow("start time only") << QByteArray(kSkinLogo) << QByteArray("20:00") << QByteArray()
                                     << QString() << true << QString();
    QTest::newRow("end time only") << QByteArray(kSkinLogo) << QByteArray("") << QByteArray("20:15")
                                   << QString() << true << QString();
}

void PlayListViewCases::rowShowsTheRecord() {
    QFETCH(QByteArray, logo);
    QFETCH(QByteArray, start);
    QFETCH(QByteArray, end);
    QFETCH(QString, logoText);
    QFETCH(bool, picture);
    QFETCH(QString, time);
    RecordTexts texts;
    // Testing isNull instead of isEmpty keeps the null and the empty text apart. The pointers lead
    // into the fetched arrays, which live until the case ends.
    texts.logo = logo.isNull() ? nullptr : logo.constData();
    texts.start = start.isNull() ? nullptr : start.constData();
    texts.end = end.isNull() ? nullptr : end.constData();
    PlayListView view;
    view.AddItem(MakeRecord(texts).get());
    QWidget *row = RowWidget(view, 0);
    QVERIFY(row != nullptr);
    QCOMPARE(probe_.logoText(row), logoText);
    QCOMPARE(probe_.showsPicture(row), picture);
    QCOMPARE(probe_.title(row), QStringLiteral("Tagesschau"));
    QCOMPARE(probe_.time(row), time);
    // The table sets neither event nor progress, so the title and the 40 are the defaults of
    // RecordTexts.
    QCOMPARE(probe_.progress(row), 40);
}

void PlayListViewCases::updateRefreshesEventTextsOnly() {
    PlayListView view;
    view.AddItem(MakeRecord({kSkinLogo}).get());
    RecordTexts next;
    next.name = "Anderer Name";
    next.event = "Wetter";
    next.start = "20:15";
    next.end = "20:20";
    next.progress = 5;
    view.UpdateItem(0, MakeRecord(next).get());
    QWidget *row = RowWidget(view, 0);
    QCOMPARE(probe_.title(row), QStringLiteral("Wetter"));
    QCOMPARE(probe_.time(row), QStringLiteral("20:15 - 20:20"));
    QCOMPARE(probe_.progress(row), 5);
    // The update names no logo, so a row that took over more than the event's texts and progress
    // would have lost its picture.
    QVERIFY(probe_.showsPicture(row));
}

void PlayListViewCases::updateOfAMissingRowDoesNothing() {
    PlayListView view;
    for (int i = 0; i < 3; ++i) {
        view.AddItem(MakeRecord().get());
    }
    // A title unlike that of the three rows shows up if an update lands on a wrong row.
    RecordTexts other;
    other.event = "Wetter";
    view.UpdateItem(7, MakeRecord(other).get());
    view.UpdateItem(-1, MakeRecord(other).get());
    QCOMPARE(view.count(), 3);
    for (int i = 0; i < 3; ++i) {
        QCOMPARE(probe_.title(RowWidget(view, i)), QStringLiteral("Tagesschau"));
    }
}

// A shown list gives a row updated out of sight its texts, lays it out and
// paints it when it comes into view: it then shows what a row updated in
// sight shows, in the same places and pixels. Of two updates out of sight
// the second counts.
void PlayListViewCases::rowUpdatedOutOfSightShowsAsInSight() {
    PlayListView view;
    tavello::test::AddPlayListRows(view, 20);
    QVERIFY(ShowList(view, QSize(0, 300)));
    const int last = view.count() - 1;
    // The comparison means something only if row 0 starts in view and the last of the 20 rows does
    // not.
    QVERIFY(RowVisible(view, 0));
    QVERIFY(!RowVisible(view, last));
    RecordTexts earlier;
    earlier.event = "Vorher";
    earlier.progress = 12;
    RecordTexts next;
    next.event = "Ein deutlich laengerer Titel der Sendung am Abend";
    next.start = "9:05";
    next.end = "23:45";
    next.progress = 64;
    view.UpdateItem(0, MakeRecord(next).get());
    view.UpdateItem(last, MakeRecord(earlier).get());
    view.UpdateItem(last, MakeRecord(next).get());
    // Lets the row in sight finish its layout and painting before its geometry and pixels are
    // taken as the reference.
    QCoreApplication::processEvents();
    QWidget *inSightRow = RowWidget(view, 0);
    const QVector<QRect> inSight = ChildGeometries(inSightRow);
    const QImage inSightLook = inSightRow->grab().toImage();
    view.scrollToItem(view.item(last));
    QVERIFY(RowVisible(view, last));
    QCoreApplication::processEvents();
    QWidget *outOfSightRow = RowWidget(view, last);
    QCOMPARE(probe_.title(outOfSightRow), QString::fromLatin1(next.event));
    QCOMPARE(probe_.time(outOfSightRow), QStringLiteral("9:05 - 23:45"));
    QCOMPARE(probe_.progress(outOfSightRow), 64);
    QCOMPARE(ChildGeometries(outOfSightRow), inSight);
    // The rows began as "Event 0" and "Event 19" but were last updated with the same texts, so
    // their pixels can be compared directly.
    QCOMPARE(outOfSightRow->grab().toImage(), inSightLook);
}

void PlayListViewCases::viewTakesTheRowWidth() {
    PlayListView view;
    view.AddItem(MakeRecord().get());
    const int rowWidth = RowWidget(view, 0)->width();
    // Equal minimum and maximum fix the width, which is why cases can pass a width of 0 to
    // ShowList and still get whole rows.
    QCOMPARE(view.minimumWidth(), rowWidth);
    QCOMPARE(view.maximumWidth(), rowWidth);
    QCOMPARE(view.item(0)->sizeHint(), RowWidget(view, 0)->size());
}

// A batch into a shown list that already has rows gives the rows one
// AddItem each would give: in order, an empty item for a null record, each
// row placed on its own item.
void PlayListViewCases::batchAddsTheSameRows() {
    PlayListView view;
    tavello::test::AddPlayListRows(view, 2);
    QVERIFY(ShowList(view, QSize(0, 300)));
    RecordTexts logo;
    logo.logo = kSkinLogo;
    logo.event = "Erste";
    RecordTexts name;
    name.event = "Dritte";
    view.AddItems({MakeRecord(logo).get(), nullptr, MakeRecord(name).get()});
    QCOMPARE(view.count(), 5);
    QCOMPARE(probe_.title(RowWidget(view, 2)), QStringLiteral("Erste"));
    QVERIFY(probe_.showsPicture(RowWidget(view, 2)));
    // The null record still takes up a row: after the 2 rows already there, the batch fills rows
    // 2, 3 and 4.
    QCOMPARE(RowWidget(view, 3), nullptr);
    QCOMPARE(probe_.title(RowWidget(view, 4)), QStringLiteral("Dritte"));
    QCOMPARE(probe_.logoText(RowWidget(view, 4)), QStringLiteral("Das Erste HD"));
    QCoreApplication::processEvents();
    // Row 3 is left out because it has no widget to ask for its geometry.
    for (int row : {0, 1, 2, 4}) {
        QCOMPARE(RowWidget(view, row)->geometry(), view.visualItemRect(view.item(row)));
        QVERIFY(RowWidget(view, row)->isVisibleTo(&view));
    }
    QCOMPARE(view.item(4)->sizeHint(), RowWidget(view, 4)->size());
}

// A refill shows what clearing and adding the same records shows, keeps the
// rows that stay rows, and starts selection, scrolling and rows held out of
// view afresh.
void PlayListViewCases::refillShowsWhatANewListShows() {
    RecordTexts picture;
    picture.logo = kSkinLogo;
    picture.event = "Erste";
    // Has a name of its own and no logo, so it shows text where the record above shows a picture.
    RecordTexts named{nullptr, "Arte HD", "Wetter", "21:00", nullptr, 90};
    RecordTexts plain;
    struct Case {
        const char *name;
        std::vector<const RecordTexts *> before;
        std::vector<const RecordTexts *> after;
    };
    const std::vector<const RecordTexts *> many(20, &plain);
    // Differs from the long list only in row 1 near the top and row 18 near the bottom.
    std::vector<const RecordTexts *> manyRenamed(20, &plain);
    manyRenamed[1] = &picture;
    manyRenamed[18] = &named;
    const std::vector<Case> cases = {
        {"same count, logos swapped", {&picture, &named, &plain}, {&named, &plain, &picture}},
        {"fewer rows", {&picture, &named, &plain, &plain}, {&named}},
        {"more rows", {&named}, {&picture, &plain, &named, &plain}},
        {"a row becomes empty", {&plain, &plain, &plain}, {&plain, nullptr, &named}},
        {"an empty row becomes a row", {&plain, nullptr, &plain}, {&plain, &named, &plain}},
        {"to nothing", {&plain, &plain}, {}},
        {"rows held out of view", many, manyRenamed},
    };
    RecordTexts waiting;
    waiting.event = "Vorher";
    for (const Case &c : cases) {
        std::vector<Record> records;
        // Keeps each record alive until this pass of the loop ends, since the lists are given bare
        // pointers. The vector may move its elements as it grows, so this relies on get()
        // returning the same pointer afterwards.
        const auto record = [&records](const RecordTexts *texts) {
            // A null entry in a case becomes an empty Record, whose null pointer stands for an
            // empty item.
            records.push_back(texts != nullptr ? MakeRecord(*texts) : Record());
            return records.back().get();
        };
        PlayListView view;
        PlayListView fresh;
        for (const RecordTexts *texts : c.before) {
            view.AddItem(record(texts));
        }
        QVERIFY(ShowList(view, QSize(0, 300)));
        // Gives the view a current row and a scroll position that a new list does not have, so the
        // checks after the refill can tell whether they were dropped.
        view.setCurrentRow(view.count() - 1);
        view.scrollToBottom();
        // A row out of view holds the texts of an update until it is seen;
        // in a long list the middle row stays out of view at the top too.
        view.UpdateItem(view.count() / 2, record(&waiting));
        // Fetched before the refill so that the last check can tell whether row 0 kept its widget.
        QWidget *firstRow = RowWidget(view, 0);
        QVector<ChannelsItem *> after;
        for (const RecordTexts *texts : c.after) {
            after.append(record(texts));
        }
        fresh.AddItems(after);
        view.RefillItems(after);
        QCoreApplication::processEvents();
        // The cases share one test function, so the message has to name the one that failed. A
        // failure returns at once and the cases after it do not run.
        QVERIFY2(view.count() == fresh.count(), c.name);
        QVERIFY2(view.currentItem() == nullptr && view.selectedItems().isEmpty(), c.name);
        QVERIFY2(view.verticalScrollBar()->value() == 0, c.name);
        for (int row = 0; row < fresh.count(); ++row) {
            // Brings the row into view so that any texts held back are applied before the
            // comparison. In the long list row 10 (20 / 2) was given "Vorher" before the refill
            // and must now show the plain record again.
            view.scrollToItem(view.item(row));
            QCoreApplication::processEvents();
            QVERIFY2(RowsShowTheSame(view, fresh, row), c.name);
        }
        // Row 0 can only keep its widget if it has one before and after. The test for an empty
        // list comes first because front() must not be called on an empty vector, as in the case
        // "to nothing".
        if (!c.after.empty() && c.before.front() != nullptr && c.after.front() != nullptr) {
            QVERIFY2(RowWidget(view, 0) == firstRow, c.name);
        }
    }
}

void PlayListViewCases::clicksAndDoubleClicksGiveTheRow() {
    PlayListView view;
    tavello::test::AddPlayListRows(view, 10);
    QVERIFY(ShowList(view, QSize(0, 400)));
    QSignalSpy clicked(&view, &PlayListView::ChannelsItemClickedSig);
    QSignalSpy doubleClicked(&view, &PlayListView::ChannelsItemDoubleClickedSig);
    // The events go to the viewport because RowCentre gives viewport coordinates.
    QTest::mouseClick(view.viewport(), Qt::LeftButton, Qt::NoModifier, RowCentre(view, 1));
    QCOMPARE(clicked.count(), 1);
    QCOMPARE(clicked.at(0).at(0).toInt(), 1);
    QTest::mouseDClick(view.viewport(), Qt::LeftButton, Qt::NoModifier, RowCentre(view, 3));
    QCOMPARE(doubleClicked.count(), 1);
    QCOMPARE(doubleClicked.at(0).at(0).toInt(), 3);
}

void PlayListViewCases::enterGivesTheCurrentRow() {
    PlayListView view;
    tavello::test::AddPlayListRows(view, 10);
    QSignalSpy clicked(&view, &PlayListView::ChannelsItemClickedSig);
    // A key release alone makes the view report, and with no current row it reports -1 instead of
    // staying silent.
    QTest::keyRelease(&view, Qt::Key_Return);
    QCOMPARE(clicked.count(), 1);
    QCOMPARE(clicked.at(0).at(0).toInt(), -1);
    view.SelectItem(2);
    // Past the ten rows, so row 2 must stay the current one.
    view.SelectItem(12);
    // Key_Enter is the key on the number pad and Key_Return the main one; both must report the
    // row.
    QTest::keyRelease(&view, Qt::Key_Enter);
    QCOMPARE(clicked.count(), 2);
    QCOMPARE(clicked.at(1).at(0).toInt(), 2);
    QVERIFY(view.item(2)->isSelected());
}

void PlayListViewCases::restingNearTheTopScrollsUp() {
    PlayListView view;
    tavello::test::AddPlayListRows(view, 10);
    QVERIFY(ShowList(view, QSize(0, 300)));
    view.scrollToItem(view.item(3), QAbstractItemView::PositionAtTop);
    // Rows above the viewport are needed, or there would be nothing to scroll up to.
    QVERIFY(!RowVisible(view, 2));
    PointAt(view, QPoint(view.width() / 2, 10));
    // Exactly one timer may run, with an interval of 100 ms, so scrolling up and scrolling down
    // are not active together.
    QCOMPARE(RunningTimers(view), QList<int>{100});
    QTRY_VERIFY(RowVisible(view, 2));
    // The pointer has not moved since, so the timer must go on scrolling by itself until the first
    // row is reached.
    QTRY_VERIFY(RowVisible(view, 0));
    // Mid-view both timers stop.
    PointAt(view, QPoint(view.width() / 2, view.height() / 2));
    QCOMPARE(RunningTimers(view), QList<int>());
}

void PlayListViewCases::restingNearTheBottomScrollsDown() {
    PlayListView view;
    tavello::test::AddPlayListRows(view, 10);
    QVERIFY(ShowList(view, QSize(0, 300)));
    view.scrollToTop();
    // The lowest pixel of the viewport belongs to the last row in view, which may be cut off; the
    // row after it is the first hidden one. The ten rows must fill the 300 pixels, because itemAt
    // gives null below the last row.
    const int lastVisible = view.row(view.itemAt(0, view.viewport()->height() - 1));
    QVERIFY(!RowVisible(view, lastVisible + 1));
    PointAt(view, QPoint(view.width() / 2, view.height() - 10));
    QCOMPARE(RunningTimers(view), QList<int>{100});
    QTRY_VERIFY(RowVisible(view, lastVisible + 1));
    // Row 9 is the last of the ten, so scrolling has to run to the end of the list.
    QTRY_VERIFY(RowVisible(view, 9));
    PointAt(view, QPoint(view.width() / 2, view.height() / 2));
    QCOMPARE(RunningTimers(view), QList<int>());
}

void PlayListViewCases::dropRowTable_data() {
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("target");
    QTest::addColumn<int>("end");
    // Dragged down, the entry ends one row above the target's number (5 - 1 = 4); dragged up, as
    // in the next row, it ends one below it (2 + 1 = 3).
    QTest::newRow("2 onto 5") << 2 << 5 << 4;
    QTest::newRow("5 onto 2") << 5 << 2 << 3;
    // A target of -1 stands for a drop below the last row and gives the last of the ten rows, 10 -
    // 1 = 9.
    QTest::newRow("4 below the last row") << 4 << -1 << 9;
    QTest::newRow("4 onto itself") << 4 << 4 << 4;
    // Dropping on the next row down changes nothing, since 1 - 1 = 0 is where the entry started.
    QTest::newRow("0 onto 1") << 0 << 1 << 0;
    QTest::newRow("9 onto 0") << 9 << 0 << 1;
}

void PlayListViewCases::dropRowTable() {
    QFETCH(int, start);
    QFETCH(int, target);
    QFETCH(int, end);
    // Needs no view, as the function is called on the class; the row count of 10 is passed in and
    // settles where a target of -1 ends.
    QCOMPARE(PlayListView::DropRow(start, target, 10), end);
}
