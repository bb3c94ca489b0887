/*
 * Checks the guide's lists from outside: the now list with its tiles, the logo strip, and the day
 * page whose rows hold a list of cells each. Records and events are made by the helpers, handed to
 * a list and often freed at once, so later checks show that the list works from what it kept.
 * Tiles of the now list are made as rows come into view, and several tests therefore look at the
 * item widget before and after showing, scrolling or resizing. Where a result is hard to state in
 * numbers, a second list built or changed row by row serves as the measure.
 */
#include "guide_list_cases.h"

#include "display_records.h"
#include "guide_events.h"

#include "schedule_row_widget.h"
#include "tv_guide_icon_list.h"
#include "tv_guide_logo_icon_list.h"
#include "tv_guide_schedule_icon_item_list.h"
#include "tv_guide_schedule_icon_list.h"

#include <QApplication>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QWheelEvent>

using tavello::test::RowCentre;
using tavello::test::RowWidget;
using tavello::test::ShowList;

namespace {

// The cell list inside a day page's row.
TvGuideScheduleIconItemList *Cells(QListWidget &page, int row) {
    // Null when the row has no widget or the widget holds no cell list, so callers can tell a
    // missing row from an empty one.
    QWidget *widget = RowWidget(page, row);
    return widget != nullptr ? widget->findChild<TvGuideScheduleIconItemList *>() : nullptr;
}

QStringList CellTexts(QListWidget &page, int row) {
    QStringList texts;
    TvGuideScheduleIconItemList *cells = Cells(page, row);
    // A row without cells gives an empty list of texts, so a count check in the test fails cleanly
    // instead of reading a null pointer.
    for (int i = 0; cells != nullptr && i < cells->count(); ++i) {
        texts << cells->item(i)->text();
    }
    return texts;
}

// The row has to exist and hold cells, since the result of Cells is used without a check.
bool ScrollBarOn(QListWidget &page, int row) {
    return Cells(page, row)->verticalScrollBarPolicy() == Qt::ScrollBarAlwaysOn;
}

// A day page of rows with 6 events each.
void AddRows(TvGuideScheduleIconList &page, int rows) {
    for (int i = 0; i < rows; ++i) {
        // The events live for one pass only. Their entries and texts are gone when the next row is
        // added, so what the page shows later has to come from its own copies.
        GuideEvents events(6);
        page.AddRow(events.List());
    }
}

// The record of a row numbered n: event "Event n" with n % 100 percent
// elapsed.
Record NumberedRecord(int n) {
    // The texts hold only a pointer into this array, so it must live until MakeRecord has copied
    // the text. Row 115, for example, becomes "Event 115" with 15 percent elapsed.
    const QByteArray event = "Event " + QByteArray::number(n);
    RecordTexts texts;
    texts.event = event.constData();
    texts.progress = n % 100;
    return MakeRecord(texts);
}

// Adds rows of numbered records, each freed right after its row is added.
void AddNumberedRows(TvGuideIconList &list, int first, int rows) {
    for (int n = first; n < first + rows; ++n) {
        list.AddItem(NumberedRecord(n).get());
    }
}

// Whether the rows that meet the view (by default the viewport; in the
// viewport's coordinates) have their tiles made and, with onlyThose, no
// other row but row 0 (its tile is made with the row: it gives the rows'
// size).
bool MadeRowsAreThoseInView(TvGuideIconList &list, bool onlyThose = true, QRect view = QRect()) {
    if (!view.isValid()) {
        view = list.viewport()->rect();
    }
    for (int row = 1; row < list.count(); ++row) {
        const bool made = list.itemWidget(list.item(row)) != nullptr;
        const bool inView = list.visualItemRect(list.item(row)).intersects(view);
        // A row in view without a tile is always wrong. A tile outside the view is wrong only with
        // onlyThose, because rows that were in view earlier keep their tiles after scrolling.
        if (made != inView && (inView || onlyThose)) {
            qWarning("row %d: made %d", row, int(made));
            return false;
        }
    }
    return true;
}

void SendWheel(QWidget *viewport, QPoint pixelDelta, QPoint angleDelta) {
    const QPointF position(30, 20);
    // Pixel and angle delta are passed separately so that a test can send either, both or none.
    // sendEvent delivers the event before it returns, so the effect can be checked on the next
    // line.
    QWheelEvent wheel(position, viewport->mapToGlobal(position.toPoint()), pixelDelta, angleDelta,
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(viewport, &wheel);
}

} // namespace

void GuideListCases::nowTilesShowTheRecords() {
    TvGuideIconList list;
    // Three ways to a logo: a file of the skin shows a picture, while "DefaultLogo.svg.png" and no
    // logo at all both show the channel name as text.
    list.AddItem(MakeRecord({kSkinLogo}).get());
    list.AddItem(MakeRecord({"DefaultLogo.svg.png"}).get());
    RecordTexts startOnly;
    startOnly.end = nullptr;
    list.AddItem(MakeRecord(startOnly).get());
    QVERIFY(probe_.showsPicture(RowWidget(list, 0)));
    QCOMPARE(probe_.title(RowWidget(list, 0)), QStringLiteral("Tagesschau"));
    QCOMPARE(probe_.time(RowWidget(list, 0)), QStringLiteral("20:00 - 20:15"));
    QCOMPARE(probe_.progress(RowWidget(list, 0)), 40);
    QCOMPARE(probe_.logoText(RowWidget(list, 1)), QStringLiteral("Das Erste HD"));
    QCOMPARE(probe_.logoText(RowWidget(list, 2)), QStringLiteral("Das Erste HD"));
    // Without an end the time stays wholly empty; the start alone is not shown.
    QCOMPARE(probe_.time(RowWidget(list, 2)), QString());
    QCOMPARE(list.item(0)->sizeHint(), RowWidget(list, 0)->size());
}

void GuideListCases::nullRecordKeepsLaterIndexes() {
    TvGuideIconList list;
    list.AddItem(MakeRecord().get());
    // A null record still takes a row, but one without a tile. The third record therefore sits at
    // index 2, and the signals have to report 2, not its place among the tiles.
    list.AddItem(nullptr);
    RecordTexts third;
    third.event = "Wetter";
    list.AddItem(MakeRecord(third).get());
    QCOMPARE(list.count(), 3);
    QCOMPARE(RowWidget(list, 1), nullptr);
    QCOMPARE(probe_.title(RowWidget(list, 2)), QStringLiteral("Wetter"));
    QVERIFY(ShowList(list, QSize(400, 500)));
    QSignalSpy clicked(&list, &TvGuideIconList::ChannelsIconItemClickedSig);
    QSignalSpy doubleClicked(&list, &TvGuideIconList::ChannelsIconItemDoubleClickedSig);
    QTest::mouseClick(list.viewport(), Qt::LeftButton, Qt::NoModifier, RowCentre(list, 2));
    QTest::mouseDClick(list.viewport(), Qt::LeftButton, Qt::NoModifier, RowCentre(list, 2));
    // value() gives an empty entry when no signal came, which reads as 0 and fails the comparison;
    // at() would stop the whole program instead.
    QCOMPARE(clicked.value(0).value(0).toInt(), 2);
    QCOMPARE(doubleClicked.value(0).value(0).toInt(), 2);
}

void GuideListCases::updateOfAMissingTileDoesNothing() {
    TvGuideIconList list;
    for (int i = 0; i < 3; ++i) {
        list.AddItem(MakeRecord().get());
    }
    list.AddItem(nullptr);
    RecordTexts other;
    other.event = "Wetter";
    other.progress = 90;
    // Row 7 lies beyond the four rows and row 3 exists without a tile. Neither update may touch
    // another row, which the loop checks before the valid update of row 1.
    list.UpdateItem(7, MakeRecord(other).get());
    list.UpdateItem(3, MakeRecord(other).get());
    for (int i = 0; i < 3; ++i) {
        QCOMPARE(probe_.title(RowWidget(list, i)), QStringLiteral("Tagesschau"));
    }
    list.UpdateItem(1, MakeRecord(other).get());
    QCOMPARE(probe_.title(RowWidget(list, 1)), QStringLiteral("Wetter"));
    QCOMPARE(probe_.progress(RowWidget(list, 1)), 90);
}

void GuideListCases::clearRemovesEveryTile() {
    TvGuideIconList list;
    for (int i = 0; i < 4; ++i) {
        list.AddItem(MakeRecord().get());
    }
    // A guarded pointer becomes null when the tile is deleted, so the test can ask about the tile
    // without touching freed memory.
    QPointer<QWidget> tile = RowWidget(list, 2);
    list.ClearItems();
    QCOMPARE(list.count(), 0);
    // No event loop runs here that would carry out delayed deletions, so they are delivered by
    // hand before the tile is checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(tile.isNull());
}

// A refill shows what clearing and adding the same records shows, keeps the
// tiles of rows that stay tiles, and starts selection and scrolling afresh.
void GuideListCases::refillShowsWhatANewListShows() {
    RecordTexts picture{kSkinLogo};
    RecordTexts named{"DefaultLogo.svg.png", "Arte HD", "Wetter", "21:00", nullptr, 90};
    RecordTexts plain;
    // A null pointer in a case stands for a row without a record; it becomes an empty Record,
    // whose get() hands null to the list.
    const auto record = [](const RecordTexts *texts) {
        return texts != nullptr ? MakeRecord(*texts) : Record();
    };
    struct Case {
        const char *name;
        std::vector<const RecordTexts *> before;
        std::vector<const RecordTexts *> after;
    };
    const std::vector<Case> cases = {
        {"same count, logos swapped", {&picture, &named, &plain}, {&named, &plain, &picture}},
        {"fewer rows", {&picture, &named, &plain, &plain}, {&named}},
        {"more rows", {&named}, {&picture, &plain, &named, &plain}},
        {"a tile becomes empty", {&plain, &plain, &plain}, {&plain, nullptr, &named}},
        {"an empty row becomes a tile", {&plain, nullptr, &plain}, {&plain, &named, &plain}},
        {"to nothing", {&plain, &plain}, {}},
    };
    for (const Case &c : cases) {
        std::vector<Record> before;
        std::vector<Record> after;
        TvGuideIconList list;
        TvGuideIconList fresh;
        for (const RecordTexts *texts : c.before) {
            before.push_back(record(texts));
            list.AddItem(before.back().get());
        }
        QVERIFY(ShowList(list, QSize(400, 300)));
        // The last row is made current and the list scrolled down so that the refill has a
        // selection and a scroll position to reset. Otherwise the checks at the end would hold
        // without any work done.
        list.setCurrentRow(list.count() - 1);
        list.scrollToBottom();
        QWidget *firstTile = RowWidget(list, 0);
        QVector<ChannelsItem *> records;
        for (const RecordTexts *texts : c.after) {
            after.push_back(record(texts));
            records.append(after.back().get());
            fresh.AddItem(after.back().get());
        }
        // The list is refilled in place while the other list gets the same records one by one;
        // from here on both have to show the same.
        list.RefillItems(records);
        QCoreApplication::processEvents();
        QVERIFY2(list.count() == fresh.count(), c.name);
        for (int row = 0; row < fresh.count(); ++row) {
            QVERIFY2(RowsShowTheSame(list, fresh, row), c.name);
        }
        // The first tile can be kept only if row 0 had a record before and has one now. The check
        // of the new rows for emptiness comes first, since the last case refills with nothing.
        if (!c.after.empty() && c.before.front() != nullptr && c.after.front() != nullptr) {
            QVERIFY2(RowWidget(list, 0) == firstTile, c.name);
        }
        QVERIFY2(list.currentItem() == nullptr && list.selectedItems().isEmpty(), c.name);
        QVERIFY2(list.verticalScrollBar()->value() == 0, c.name);
    }
}

// A shown list whose rows go in and out inside a row batch has every tile in
// place when the batch ends, and settles as a twin changed row by row:
// tiles, scroll bar and the current row with its signals.
void GuideListCases::rowBatchEndsAsRowByRowChanges() {
    struct Case {
        const char *name;
        int rowsBefore;
        int rowsAdded;
        int firstRemoved;
        int rowsRemoved;
    };
    const std::vector<Case> cases = {
        {"fill an empty list", 0, 14, 0, 0},
        {"add to a scrolled list", 14, 6, 0, 0},
        {"remove around the current row", 14, 0, 4, 8},
        {"remove every row", 14, 0, 0, 14},
    };
    // Declared outside the loop so that the records outlive both lists of every case.
    std::vector<Record> records;
    for (const Case &c : cases) {
        TvGuideIconList batched;
        TvGuideIconList twin;
        const auto change = [&](TvGuideIconList &list) {
            for (int i = 0; i < c.rowsRemoved; ++i) {
                // The same index is taken each time because the rows below move up: starting at 4,
                // eight passes remove the former rows 4 to 11, with the current row 7 among them.
                // takeItem hands the item to the caller, who has to delete it.
                delete list.takeItem(c.firstRemoved);
            }
            for (int i = 0; i < c.rowsAdded; ++i) {
                records.push_back(MakeRecord());
                list.AddItem(records.back().get());
            }
        };
        for (TvGuideIconList *list : {&batched, &twin}) {
            for (int i = 0; i < c.rowsBefore; ++i) {
                records.push_back(MakeRecord());
                list->AddItem(records.back().get());
            }
            QVERIFY2(ShowList(*list, QSize(400, 300)), c.name);
            // Of 14 rows, row 7 becomes current; an empty list gets -1, which means no current
            // row.
            list->setCurrentRow(c.rowsBefore > 0 ? c.rowsBefore / 2 : -1);
            list->scrollToBottom();
            QCoreApplication::processEvents();
        }
        // The spies start after the set-up, so they hold only the signals that the change itself
        // causes.
        QSignalSpy batchedRows(&batched, &QListWidget::currentRowChanged);
        QSignalSpy twinRows(&twin, &QListWidget::currentRowChanged);
        {
            // The batch ends with the closing brace of this block, when the object is destroyed.
            // It has to stay a named object, as a temporary would end before the change.
            const ItemWidgetList::RowBatch batch(&batched);
            change(batched);
        }
        std::vector<QRect> placed;
        for (int row = 0; row < batched.count(); ++row) {
            // The places are read before any events are processed, so a tile that is put in place
            // only by a later layout pass would show up as a difference below.
            placed.push_back(RowWidget(batched, row)->geometry());
        }
        change(twin);
        QCoreApplication::processEvents();
        QVERIFY2(batched.count() == twin.count(), c.name);
        for (int row = 0; row < twin.count(); ++row) {
            const QWidget *want = RowWidget(twin, row);
            // The first comparison takes the places noted directly after the batch, the second
            // those after event processing, so the tiles must be right at once and must not move
            // afterwards.
            QVERIFY2(placed[static_cast<size_t>(row)] == want->geometry(), c.name);
            QVERIFY2(RowWidget(batched, row)->geometry() == want->geometry(), c.name);
            QVERIFY2(RowWidget(batched, row)->isVisible() == want->isVisible(), c.name);
        }
        QVERIFY2(batched.verticalScrollBar()->maximum() == twin.verticalScrollBar()->maximum(),
                 c.name);
        QVERIFY2(batched.verticalScrollBar()->value() == twin.verticalScrollBar()->value(), c.name);
        QVERIFY2(batched.currentRow() == twin.currentRow(), c.name);
        // Compares the recorded arguments signal by signal, so number, order and row values all
        // have to agree with the twin.
        QVERIFY2(batchedRows == twinRows, c.name);
    }
}

// Only the rows in view get tiles; showing, scrolling and growing the list
// make the rows that come into view, in place and shown, and nothing else.
void GuideListCases::tilesAreMadeAsTheirRowsComeIntoView() {
    TvGuideIconList list;
    AddNumberedRows(list, 0, 30);
    // Laid out while hidden, as a row batch or a row query does.
    list.doItemsLayout();
    // A layout of a hidden list must not make tiles. Row 1 is asked because row 0 has its tile
    // from the start.
    QCOMPARE(list.itemWidget(list.item(1)), nullptr);
    QVERIFY(ShowList(list, QSize(400, 300)));
    QVERIFY(list.itemWidget(list.item(1)) != nullptr);
    QCOMPARE(list.itemWidget(list.item(29)), nullptr);
    QVERIFY(MadeRowsAreThoseInView(list));
    const int scrolls[] = {list.verticalScrollBar()->maximum() / 2,
                           list.verticalScrollBar()->maximum()};
    for (int value : scrolls) {
        list.verticalScrollBar()->setValue(value);
        // Made, filled, shown and placed at once, where the next placing
        // pass puts them.
        QVERIFY(MadeRowsAreThoseInView(list, false));
        std::vector<QRect> placed;
        for (int row = 0; row < list.count(); ++row) {
            QWidget *tile = list.itemWidget(list.item(row));
            // Rows without a tile are noted as an empty rectangle. The second pass then also
            // notices a tile that appears only during event processing.
            placed.push_back(tile != nullptr ? tile->geometry() : QRect());
            if (tile != nullptr && row > 0) {
                QVERIFY(tile->isVisible());
                QCOMPARE(probe_.title(tile), QStringLiteral("Event %1").arg(row));
            }
        }
        QCoreApplication::processEvents();
        for (int row = 0; row < list.count(); ++row) {
            QWidget *tile = list.itemWidget(list.item(row));
            QCOMPARE(tile != nullptr ? tile->geometry() : QRect(), placed[size_t(row)]);
        }
    }
    list.verticalScrollBar()->setValue(0);
    // The scroll bar jumped from the top to the middle, so row 7 was never in view and still has
    // no tile.
    QCOMPARE(list.itemWidget(list.item(7)), nullptr);
    // Tall enough for about eight rows, which brings row 6 into view without any scrolling.
    list.resize(400, 8 * list.item(0)->sizeHint().height());
    QCoreApplication::processEvents();
    QVERIFY(list.itemWidget(list.item(6)) != nullptr);
    QCOMPARE(probe_.progress(list.itemWidget(list.item(6))), 6);
    // Rows 3 to 12 were in view only if the taller list shows them now.
    for (int row = 3; row < 13; ++row) {
        // Compared both ways: a row in view has to have a tile, and one out of view must not have
        // any.
        QVERIFY(list.visualItemRect(list.item(row)).intersects(list.viewport()->rect()) ==
                (list.itemWidget(list.item(row)) != nullptr));
    }
}

// A list as tall as all its rows inside a scroll area, as the search page
// holds its panes: only the rows in the area's view get tiles, and
// scrolling the area or making it taller makes those that come into view.
void GuideListCases::scrollAreaAroundTheListDecidesWhatIsInView() {
    QScrollArea area;
    // Made with new because the scroll area takes ownership of its widget and deletes it.
    auto *list = new TvGuideIconList;
    AddNumberedRows(*list, 0, 30);
    const int rowHeight = list->item(0)->sizeHint().height();
    // All 30 rows and the frame at both edges fit, so the list has nothing to scroll itself. Its
    // own viewport would count every row as in view; only the area around it narrows that down.
    list->setFixedSize(400, 30 * rowHeight + 2 * list->frameWidth());
    area.setWidget(list);
    area.resize(440, 5 * rowHeight);
    area.show();
    QVERIFY(QTest::qWaitForWindowExposed(&area));
    const auto areaView = [&] {
        // The area's visible rectangle in the coordinates of the list. Scrolled down by 20 rows,
        // the list's viewport maps to about -20 row heights; negated, that moves the rectangle
        // down to row 20.
        return area.viewport()->rect().translated(-list->viewport()->mapTo(area.viewport(), {}));
    };
    QVERIFY(list->itemWidget(list->item(1)) != nullptr);
    QCOMPARE(list->itemWidget(list->item(7)), nullptr);
    QVERIFY(MadeRowsAreThoseInView(*list, true, areaView()));
    area.verticalScrollBar()->setValue(20 * rowHeight);
    QVERIFY(MadeRowsAreThoseInView(*list, false, areaView()));
    // The jump to row 20 passed over row 12 without showing it, so it must have no tile.
    QCOMPARE(list->itemWidget(list->item(12)), nullptr);
    QCOMPARE(probe_.title(list->itemWidget(list->item(22))), QStringLiteral("Event 22"));
    area.verticalScrollBar()->setValue(0);
    area.resize(440, 12 * rowHeight);
    QCoreApplication::processEvents();
    QVERIFY(list->itemWidget(list->item(10)) != nullptr);
    QVERIFY(MadeRowsAreThoseInView(*list, false, areaView()));
    // Row 14 lies below the twelve rows now shown and above those seen after the jump, so it was
    // never in view.
    QCOMPARE(list->itemWidget(list->item(14)), nullptr);
}

// A tile made late shows the texts its row was added with (the record is
// long gone), as updated in the meantime; a made tile is updated directly.
// The accessor makes a tile of a row never in view.
void GuideListCases::lateTileShowsTheTextsOfItsAddAndUpdate() {
    TvGuideIconList list;
    AddNumberedRows(list, 0, 30);
    RecordTexts update;
    update.event = "Wetter";
    update.start = "21:00";
    update.end = "21:05";
    update.progress = 90;
    // Row 20 has no tile yet, so the new texts have to be kept for later; the record itself is
    // freed at the end of this statement. Row 30 in the next line is one past the last row and
    // must be ignored.
    list.UpdateItem(20, MakeRecord(update).get());
    list.UpdateItem(30, MakeRecord(update).get());
    QVERIFY(ShowList(list, QSize(400, 300)));
    QCOMPARE(list.itemWidget(list.item(20)), nullptr);
    list.scrollToItem(list.item(20));
    QCoreApplication::processEvents();
    QWidget *late = list.itemWidget(list.item(20));
    QVERIFY(late != nullptr);
    QCOMPARE(probe_.title(late), QStringLiteral("Wetter"));
    QCOMPARE(probe_.time(late), QStringLiteral("21:00 - 21:05"));
    QCOMPARE(probe_.progress(late), 90);
    QCOMPARE(probe_.logoText(late), QStringLiteral("Das Erste HD"));
    QCOMPARE(probe_.title(list.RowWidget(19)), QStringLiteral("Event 19"));
    update.event = "Sport";
    // The tile exists now, so the update has to reach it directly; the pointer from before is
    // checked, not a new lookup.
    list.UpdateItem(20, MakeRecord(update).get());
    QCOMPARE(probe_.title(late), QStringLiteral("Sport"));
    QCOMPARE(list.itemWidget(list.item(5)), nullptr);
    // Asking the list for the widget makes the tile, and the item then holds that same widget.
    // Asking the item with itemWidget, as in the line before, makes nothing.
    QWidget *never = list.RowWidget(5);
    QVERIFY(never != nullptr && list.itemWidget(list.item(5)) == never);
    QCOMPARE(probe_.title(never), QStringLiteral("Event 5"));
    const QRect placed = never->geometry();
    QCoreApplication::processEvents();
    // The tile has to be in its final place when it is made; processing events must not move it.
    QCOMPARE(never->geometry(), placed);
    QCOMPARE(list.RowWidget(30), nullptr);
}

// Refills and clears of lists whose lower rows have no tile yet, also
// inside a row batch: the kept rows show the new texts, removed rows take
// their kept texts with them (the sanitizers' leak check), and the tiles
// in view are made when the batch ends.
void GuideListCases::refillAndClearWithTilesStillToMake() {
    TvGuideIconList list;
    TvGuideIconList fresh;
    AddNumberedRows(list, 0, 30);
    QVERIFY(ShowList(list, QSize(400, 300)));
    QCoreApplication::processEvents();
    QPointer<QWidget> firstTile = list.itemWidget(list.item(0));
    // Fewer rows, one of them empty below the view.
    std::vector<Record> records;
    QVector<ChannelsItem *> refill;
    for (int n = 100; n < 120; ++n) {
        records.push_back(NumberedRecord(n));
        // The numbers 100 to 119 fill rows 0 to 19, so the empty row is row 15. Its record is made
        // all the same but not handed over.
        refill.append(n != 115 ? records.back().get() : nullptr);
        fresh.AddItem(refill.back());
    }
    list.RefillItems(refill);
    // The records are freed before the lower rows get their tiles, so these rows can only be
    // filled from texts the list has kept.
    records.clear();
    QCoreApplication::processEvents();
    QCOMPARE(list.count(), 20);
    QVERIFY(MadeRowsAreThoseInView(list));
    QCOMPARE(list.itemWidget(list.item(0)), firstTile.data());
    for (int row = 0; row < fresh.count(); ++row) {
        QVERIFY2(RowsShowTheSame(list, fresh, row), qPrintable(QString::number(row)));
    }
    {
        const ItemWidgetList::RowBatch batch(&list);
        AddNumberedRows(list, 20, 10);
        // Clears rows that were added within the same batch and never got a tile, together with
        // the 20 older ones. Only the twelve rows added next may remain.
        list.ClearItems();
        AddNumberedRows(list, 200, 12);
        // Inside the batch no tile is made, not even for a row that will be in view; the same row
        // is checked again after the batch.
        QCOMPARE(list.itemWidget(list.item(1)), nullptr);
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(firstTile.isNull());
    QCOMPARE(list.count(), 12);
    QVERIFY(list.itemWidget(list.item(1)) != nullptr);
    QVERIFY(MadeRowsAreThoseInView(list));
    QCOMPARE(probe_.title(list.itemWidget(list.item(1))), QStringLiteral("Event 201"));
    // Clears a list once more in which rows out of view may still wait for their tiles.
    list.ClearItems();
    QCOMPARE(list.count(), 0);
}

void GuideListCases::logoStripReportsDragsAsDisplacements() {
    TvGuideLogoIconList strip;
    for (int i = 0; i < 3; ++i) {
        strip.AddItem(MakeRecord({kSkinLogo}).get());
    }
    QVERIFY(probe_.showsPicture(RowWidget(strip, 0)));
    QVERIFY(ShowList(strip, QSize(400, 300)));
    QSignalSpy moved(&strip, &TvGuideLogoIconList::IconListMouseMoveSig);
    QWidget *viewport = strip.viewport();
    // A move without a pressed button is no drag and must not be reported.
    QTest::mouseMove(viewport, QPoint(100, 20));
    QCOMPARE(moved.count(), 0);
    QTest::mousePress(viewport, Qt::LeftButton, Qt::NoModifier, QPoint(100, 20));
    QTest::mouseMove(viewport, QPoint(104, 20));
    // Each report gives the point before the move and the way from there. From 104 to 101 that is
    // -3; measured from where the button went down it would be +1.
    QTest::mouseMove(viewport, QPoint(101, 20));
    QTest::mouseRelease(viewport, Qt::LeftButton, Qt::NoModifier, QPoint(101, 20));
    // The button is up again, so this move adds no third report.
    QTest::mouseMove(viewport, QPoint(120, 20));
    QCOMPARE(moved.count(), 2);
    QCOMPARE(moved.at(0).at(0).toPoint().x(), 100);
    QCOMPARE(moved.at(0).at(1).toInt(), 4);
    QCOMPARE(moved.at(0).at(2).toInt(), 0);
    QCOMPARE(moved.at(1).at(0).toPoint().x(), 104);
    QCOMPARE(moved.at(1).at(1).toInt(), -3);
    QCOMPARE(moved.at(1).at(2).toInt(), 0);
}

void GuideListCases::logoStripReportsTheWheel() {
    TvGuideLogoIconList strip;
    strip.AddItem(MakeRecord().get());
    QSignalSpy moved(&strip, &TvGuideLogoIconList::IconListMouseMoveSig);
    // Three wheel events, two reports: without a pixel delta the angle of 120 is used, a pixel
    // delta of -7 goes before the angle, and an event with neither is dropped.
    SendWheel(strip.viewport(), QPoint(0, 0), QPoint(0, 120));
    SendWheel(strip.viewport(), QPoint(-7, 0), QPoint(0, 120));
    SendWheel(strip.viewport(), QPoint(0, 0), QPoint(0, 0));
    QCOMPARE(moved.count(), 2);
    QCOMPARE(moved.at(0).at(1).toInt(), 120);
    QCOMPARE(moved.at(1).at(1).toInt(), -7);
    QCOMPARE(strip.verticalScrollBar()->value(), 0);
}

void GuideListCases::logoStripNeverSelects() {
    TvGuideLogoIconList strip;
    for (int i = 0; i < 3; ++i) {
        strip.AddItem(MakeRecord().get());
    }
    QVERIFY(ShowList(strip, QSize(400, 400)));
    QSignalSpy clicked(&strip, &QListWidget::itemClicked);
    QSignalSpy pressed(&strip, &QListWidget::itemPressed);
    // Press and release are sent one by one and then as a click, so neither way may reach the
    // list's own selection or its signals.
    QTest::mousePress(strip.viewport(), Qt::LeftButton, Qt::NoModifier, RowCentre(strip, 1));
    QTest::mouseRelease(strip.viewport(), Qt::LeftButton, Qt::NoModifier, RowCentre(strip, 1));
    QTest::mouseClick(strip.viewport(), Qt::LeftButton, Qt::NoModifier, RowCentre(strip, 1));
    QCOMPARE(clicked.count(), 0);
    QCOMPARE(pressed.count(), 0);
    QCOMPARE(strip.selectedItems().size(), 0);
    QCOMPARE(strip.currentItem(), nullptr);
}

void GuideListCases::emptyRowGetsOneBlankCell() {
    TvGuideScheduleIconList page;
    QList<EpgEventEntry *> none;
    page.AddRow(none);
    QCOMPARE(page.count(), 1);
    const QStringList cells = CellTexts(page, 0);
    // A day without events still gets one cell with nothing but blanks, so the row is not left
    // without any cell.
    QCOMPARE(cells.size(), 1);
    QVERIFY2(cells[0].trimmed().isEmpty(), qPrintable(cells[0]));
    QCOMPARE(page.item(0)->sizeHint(), RowWidget(page, 0)->size());
}

void GuideListCases::rowOperationsOnMissingRowsDoNothing() {
    TvGuideScheduleIconList page;
    AddRows(page, 2);
    GuideEvents events(2);
    // With two rows, index 2 is the first one missing and -1 lies before the first. The blank and
    // remove calls return how many cells they changed, so a missing row has to give 0.
    page.SetRowEvents(2, events.List());
    page.SetRowEvents(-1, events.List());
    QCOMPARE(page.PrependBlankEvents(5, 2), 0);
    QCOMPARE(page.AppendBlankEvents(2, 2), 0);
    QCOMPARE(page.RemoveFirstEvents(-1, 1), 0);
    QCOMPARE(page.RemoveLastEvents(9, 1), 0);
    QCOMPARE(page.count(), 2);
    QCOMPARE(CellTexts(page, 0).size(), 6);
    QCOMPARE(CellTexts(page, 1).size(), 6);
}

void GuideListCases::blankCellsAtBothEndsAndRemovals() {
    TvGuideScheduleIconList page;
    AddRows(page, 2);
    QCOMPARE(page.PrependBlankEvents(1, 2), 2);
    QCOMPARE(page.AppendBlankEvents(1, 3), 3);
    QStringList cells = CellTexts(page, 1);
    // 2 blanks, 6 events and 3 blanks make 11 cells: the events stand at 2 to 7, the trailing
    // blanks at 8 to 10.
    QCOMPARE(cells.size(), 11);
    QVERIFY(cells[0].trimmed().isEmpty() && cells[1].trimmed().isEmpty());
    QVERIFY(cells[2].contains(QStringLiteral("Event 0")));
    QVERIFY(cells[7].contains(QStringLiteral("Event 5")));
    QVERIFY(cells[8].trimmed().isEmpty() && cells[10].trimmed().isEmpty());
    // Removal counts cells of either kind. The first three are two blanks and Event 0, the last
    // four Event 5 and three blanks, which leaves Events 1 to 4.
    QCOMPARE(page.RemoveFirstEvents(1, 3), 3);
    QCOMPARE(page.RemoveLastEvents(1, 4), 4);
    cells = CellTexts(page, 1);
    QCOMPARE(cells.size(), 4);
    QVERIFY(cells[0].contains(QStringLiteral("Event 1")));
    QVERIFY(cells[3].contains(QStringLiteral("Event 4")));
    QCOMPARE(CellTexts(page, 0).size(), 6);
}

void GuideListCases::setRowEventsReplacesTheCells() {
    TvGuideScheduleIconList page;
    AddRows(page, 2);
    GuideEvents two(2);
    page.SetRowEvents(0, two.List());
    QStringList cells = CellTexts(page, 0);
    QCOMPARE(cells.size(), 2);
    QVERIFY(cells[0].contains(QStringLiteral("10:00")));
    QVERIFY(cells[1].contains(QStringLiteral("Event 1")));
    // An empty list of events leads to the same single blank cell as a row added without events.
    page.SetRowEvents(0, {});
    cells = CellTexts(page, 0);
    QCOMPARE(cells.size(), 1);
    QVERIFY(cells[0].trimmed().isEmpty());
}

void GuideListCases::cellClickGivesChannelAndEvent() {
    TvGuideScheduleIconList page;
    AddRows(page, 3);
    QVERIFY(ShowList(page, QSize(1200, 600)));
    QSignalSpy clicked(&page, &TvGuideScheduleIconList::IconListItemClickedSig);
    TvGuideScheduleIconItemList *cells = Cells(page, 2);
    QVERIFY(cells != nullptr);
    // The cell may lie outside the visible part of the row, so it is scrolled into view first; its
    // rectangle is worked out after that, as scrolling moves it.
    cells->scrollToItem(cells->item(4));
    // The click is sent to the inner cell list, yet the page has to report it with the row first
    // and the cell second.
    QTest::mouseClick(cells->viewport(), Qt::LeftButton, Qt::NoModifier,
                      cells->visualItemRect(cells->item(4)).center());
    QCOMPARE(clicked.count(), 1);
    QCOMPARE(clicked.at(0).at(0).toInt(), 2);
    QCOMPARE(clicked.at(0).at(1).toInt(), 4);
}

void GuideListCases::hoverShowsOnlyTheRowUnderThePointer() {
    TvGuideScheduleIconList page;
    AddRows(page, 3);
    QVERIFY(ShowList(page, QSize(1200, 600)));
    QSignalSpy hovered(&page, &TvGuideScheduleIconList::IconListItemHoverSig);
    // The row is looked for 70 pixels left of the pointer on the first
    // line of the list: row 0 of a list whose rows lie one below the other.
    QTest::mouseMove(page.viewport(), RowCentre(page, 2));
    QCOMPARE(hovered.count(), 1);
    QCOMPARE(hovered.at(0).at(0).toInt(), 0);
    const QRect rowRect = page.visualItemRect(page.item(0));
    // The reported point lies 70 pixels right of the row's left edge, the same distance by which
    // the lookup goes left of the pointer.
    QCOMPARE(hovered.at(0).at(1).toPoint(),
             page.viewport()->mapToGlobal(QPoint(rowRect.x() + 70, rowRect.y())));
    QVERIFY(ScrollBarOn(page, 0));
    QVERIFY(!ScrollBarOn(page, 1));
    QVERIFY(!ScrollBarOn(page, 2));
}

void GuideListCases::hoverWithNoRowHidesEveryScrollBar() {
    TvGuideScheduleIconList page;
    AddRows(page, 3);
    QVERIFY(ShowList(page, QSize(1200, 600)));
    // The first move turns on the scroll bar of row 0, so that the second has something to hide.
    // The spy is made after it and sees only the second move.
    QTest::mouseMove(page.viewport(), RowCentre(page, 1));
    QVERIFY(ScrollBarOn(page, 0));
    QSignalSpy hovered(&page, &TvGuideScheduleIconList::IconListItemHoverSig);
    // 30 - 70 gives -40, left of the list, where no row is found.
    QTest::mouseMove(page.viewport(), QPoint(30, RowCentre(page, 1).y()));
    QCOMPARE(hovered.count(), 0);
    for (int row = 0; row < 3; ++row) {
        QVERIFY(!ScrollBarOn(page, row));
    }
}

void GuideListCases::scrollBarMovesAreForwarded() {
    TvGuideScheduleIconList page;
    AddRows(page, 3);
    QVERIFY(ShowList(page, QSize(1200, 600)));
    QSignalSpy moved(&page, &TvGuideScheduleIconList::IconListItemScrollBarValueChangedSig);
    // A row reports the moves of its scroll bar while the bar is shown.
    qobject_cast<ScheduleRowWidget *>(RowWidget(page, 1))->ShowScrollBar();
    QScrollBar *bar = Cells(page, 1)->verticalScrollBar();
    // The range is set so that 30 is a permitted value; a scroll bar cuts values to its range, and
    // the number checked below would otherwise depend on the width of the cells.
    bar->setRange(0, 100);
    bar->setValue(30);
    QCOMPARE(moved.count(), 1);
    const QRect rowRect = page.visualItemRect(page.item(1));
    QCOMPARE(
        moved.at(0).at(0).toPoint(),
        page.viewport()->mapToGlobal(QPoint(rowRect.x() + 70, rowRect.y() + rowRect.height() / 2)));
    QCOMPARE(moved.at(0).at(1).toInt(), 30);
}

void GuideListCases::wheelDoesNotScrollTheDayPage() {
    TvGuideScheduleIconList page;
    AddRows(page, 12);
    QVERIFY(ShowList(page, QSize(1200, 300)));
    // Twelve rows have to be taller than the page. If there were nothing to scroll, the position
    // of 0 at the end would prove nothing.
    QVERIFY(page.verticalScrollBar()->maximum() > 0);
    SendWheel(page.viewport(), QPoint(0, 0), QPoint(0, -120));
    QCOMPARE(page.verticalScrollBar()->value(), 0);
}
