// The two lists of the channel sorting page on their own: row texts, the
// row numbers their drags carry, drops as the window system delivers them
// (with the drag's source chosen by a test list where no in-process drag
// can give it), the drag out through the application's release hook, and
// real drags under Xvfb.
#include "sorting_fixture.h"

#include "scan/custom_channel_list.h"
#include "scan/original_channel_list.h"

#include "global_application.h"
#include "play_list_entry.h"

#include <QHBoxLayout>
#include <QMimeData>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>

#include <memory>

using namespace tavello::test;

namespace {

// The format under which a drag carries its row numbers, each followed by a bar, as in "3|5|9|".
// MimeText reads it from the lists' own drags and the drops test writes it by hand.
const QString kMime = QStringLiteral("application/x-ChannelListItemIndex");

// A custom list whose drops come from the source the test names, with its
// drag handlers open to the test: Qt hands a drag event only to the target
// of the drag under way, so the test calls them as that delivery would.
class SourcedCustomList : public CustomChannelList {
public:
    using CustomChannelList::CustomChannelList;
    using CustomChannelList::dragEnterEvent;
    using CustomChannelList::dragLeaveEvent;
    using CustomChannelList::dropEvent;
    using CustomChannelList::mousePressEvent;
    // Null is a valid choice and means that the drag has no widget of this program behind it, as
    // with a drag from another program. That is why chosen_ is kept apart from the pointer.
    void SetSource(QObject *object) {
        source_ = object;
        chosen_ = true;
    }

protected:
    QObject *DragSourceOf(const QDropEvent *event) const override {
        // Until a source is chosen the list's own answer is used, which the tests with real drags
        // depend on.
        return chosen_ ? source_ : CustomChannelList::DragSourceOf(event);
    }

private:
    QObject *source_ = nullptr;
    bool chosen_ = false;
};

// A display record with the number and the name.
struct Record {
    // The record owns its item and frees it with itself. Only the number and the name are filled
    // in, the two values a row text is made of.
    Record(int64_t number, const QByteArray &name) : item(NewChannelsItem()) {
        item->lcnData = number;
        ReplaceText(item->channelsName, CopyText(name));
    }
    ~Record() { FreeChannelsItem(item); }
    ChannelsItem *item;
};

// Numbers start at 1 while rows count from 0, so row 0 is number 1 with the name "A". After 26
// rows the letters start again. Each record is freed at the end of its pass, so the rows have to
// stand without it.
template <typename List> void AddRows(List &list, int rows) {
    for (int i = 0; i < rows; ++i) {
        Record record(i + 1, QByteArray(1, static_cast<char>('A' + i % 26)));
        list.AddItem(record.item);
    }
}

// The two lists side by side in one window, as on the page.
struct ListsWindow {
    // The window is the parent of the layout and of both lists and deletes them with itself; the
    // two pointers own nothing. Its height leaves free room below the few rows of the drops test,
    // which BelowIn needs.
    ListsWindow() {
        auto *layout = new QHBoxLayout(&window);
        original = new OriginalChannelList(&window);
        custom = new SourcedCustomList(&window);
        layout->addWidget(original);
        layout->addWidget(custom);
        window.resize(800, 700);
    }
    // Row positions and mouse events are only dependable once the window is on the screen. The
    // result is false when that does not happen in time, so callers check it before going on.
    bool Show() {
        window.show();
        return QTest::qWaitForWindowExposed(&window);
    }
    QWidget window;
    OriginalChannelList *original;
    SourcedCustomList *custom;
};

// The indexes are passed on in the caller's order, so any sorting seen in the result was done by
// the list. The caller of mimeData() owns what it returns, hence the unique_ptr.
QString MimeText(QListWidget &list, const QList<int> &rows) {
    QModelIndexList indexes;
    for (int row : rows) {
        indexes.append(list.model()->index(row, 0));
    }
    std::unique_ptr<QMimeData> data(list.model()->mimeData(indexes));
    return QString::fromUtf8(data->data(kMime));
}

// A drop at the viewport point.
bool Drop(SourcedCustomList &list, const QPoint &at, const QMimeData &data,
          Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QDropEvent event(at, Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, modifiers);
    // Starts as not accepted, so that a true result can only come from the list accepting the drop
    // itself.
    event.ignore();
    list.dropEvent(&event);
    return event.isAccepted();
}

// Tells the list that a drag has left it, the state in which the next mouse release counts as a
// drag out.
void Leave(SourcedCustomList &list) {
    QDragLeaveEvent event;
    list.dragLeaveEvent(&event);
}

// The point is in viewport coordinates, which is what both the hand-made drop events and the mouse
// calls on the viewport expect.
QPoint RowIn(const QListWidget &list, int row) {
    return list.visualItemRect(list.item(row)).center();
}

// One row height below the last row: with that row at y 100 and 20 high, bottom() is 119 and the
// point lies at 139. The list must have at least one row, because the last item is looked up
// without a check.
QPoint BelowIn(const QListWidget &list) {
    const QRect last = list.visualItemRect(list.item(list.count() - 1));
    return QPoint(last.center().x(), last.bottom() + last.height());
}

} // namespace

class ChannelListsTest : public QObject {
    Q_OBJECT

private slots:
    // The number is filled up to four digits and followed by three blanks. Zero means no number,
    // so the name stands alone, and a number with more than four digits is shown in full.
    void rowTexts_data() {
        QTest::addColumn<qint64>("number");
        QTest::addColumn<QString>("text");
        QTest::newRow("7") << qint64{7} << QStringLiteral("0007   News");
        QTest::newRow("0") << qint64{0} << QStringLiteral("News");
        QTest::newRow("12345") << qint64{12345} << QStringLiteral("12345   News");
    }
    void rowTexts() {
        QFETCH(qint64, number);
        QFETCH(QString, text);
        Record record(number, "News");
        OriginalChannelList original;
        CustomChannelList custom;
        original.AddItem(record.item);
        custom.AddItem(record.item);
        custom.InsertItem(0, record.item);
        // An index past the end appends: the list holds two rows at this point, and 9 still gives
        // a third instead of being dropped.
        custom.InsertItem(9, record.item);
        QCOMPARE(original.item(0)->text(), text);
        QCOMPARE(custom.count(), 3);
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(custom.item(i)->text(), text);
            // The items must be of the standard type, whichever of the two ways of adding made
            // them.
            QCOMPARE(custom.item(i)->type(), int{QListWidgetItem::Type});
        }
    }

    void settingsOfTheLists() {
        OriginalChannelList original;
        QCOMPARE(original.dragDropMode(), QAbstractItemView::DragOnly);
        QVERIFY(original.dragEnabled());
        // The original list refuses drops, so a drag from the custom list released over it gets no
        // drop event. That is the case the release hook exists for.
        QVERIFY(!original.acceptDrops());
        QCOMPARE(original.selectionMode(), QAbstractItemView::ExtendedSelection);
        CustomChannelList custom;
        QVERIFY(custom.dragEnabled());
        QVERIFY(custom.acceptDrops());
        QCOMPARE(custom.selectionMode(), QAbstractItemView::ExtendedSelection);
    }

    void removeAndClear() {
        CustomChannelList custom;
        AddRows(custom, 5);
        // Row 1 is "B", which leaves ACDE. The indexes 9 and -1 lie outside the list and must
        // change nothing.
        custom.RemoveItem(1);
        custom.RemoveItem(9);
        custom.RemoveItem(-1);
        QCOMPARE(RowLetters(custom), QByteArray("ACDE"));
        custom.ClearItems();
        QCOMPARE(custom.count(), 0);
        OriginalChannelList original;
        AddRows(original, 3);
        original.ClearItems();
        QCOMPARE(original.count(), 0);
    }

    // The original list sorts its rows, the custom list keeps the order of
    // the items.
    void mimeRows() {
        ListsWindow lists;
        AddRows(*lists.original, 12);
        AddRows(*lists.custom, 12);
        QCOMPARE(MimeText(*lists.original, {9, 3, 5}), QStringLiteral("3|5|9|"));
        QCOMPARE(MimeText(*lists.custom, {9, 3, 5}), QStringLiteral("9|3|5|"));
    }

    // An addition reports the carried rows with the target appended: "3|5|9|" onto row 5 gives
    // "3|5|9|5". A move reports the selected rows and the target. Below the seven rows the target
    // differs: an addition gets 7, the place after the last row, a move gets 6, the last row
    // itself. Alt or Meta alone stops a move, while Ctrl, or Alt together with Shift, does not.
    void drops_data() {
        QTest::addColumn<QString>("source"); // custom, original, other, none
        QTest::addColumn<int>("target");     // -1: below the rows
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<bool>("channelData");
        QTest::addColumn<QString>("added"); // DropItemFromOriSig, or -
        QTest::addColumn<QString>("moved"); // CustomItemsMoveSig, or -
        QTest::newRow("original rows onto row 5") << "original" << 5 << 0 << true << "3|5|9|5"
                                                  << "-";
        QTest::newRow("addition below the rows") << "original" << -1 << 0 << true << "3|5|9|7"
                                                 << "-";
        QTest::newRow("move below the rows") << "custom" << -1 << 0 << true << "-"
                                             << "1|4|6";
        QTest::newRow("move onto row 2") << "custom" << 2 << 0 << true << "-"
                                         << "1|4|2";
        QTest::newRow("move with Alt only") << "custom" << 2 << int{Qt::AltModifier} << true << "-"
                                            << "-";
        QTest::newRow("move with Meta only")
            << "custom" << 2 << int{Qt::MetaModifier} << true << "-"
            << "-";
        QTest::newRow("move with Ctrl") << "custom" << 2 << int{Qt::ControlModifier} << true << "-"
                                        << "1|4|2";
        QTest::newRow("move with Alt and Shift")
            << "custom" << 2 << int{Qt::AltModifier | Qt::ShiftModifier} << true << "-"
            << "1|4|2";
        QTest::newRow("a widget without channel-list data") << "other" << 4 << 0 << false << "4"
                                                            << "-";
        QTest::newRow("from another program") << "none" << 4 << 0 << true << "-"
                                              << "-";
    }
    void drops() {
        QFETCH(QString, source);
        QFETCH(int, target);
        QFETCH(int, modifiers);
        QFETCH(bool, channelData);
        QFETCH(QString, added);
        QFETCH(QString, moved);
        ListsWindow lists;
        QWidget other;
        AddRows(*lists.custom, 7);
        QVERIFY(lists.Show());
        // "none" ends up as a null source. The conditional needs the explicit choice through
        // SetSource, because with no choice the list would look for a real drag.
        lists.custom->SetSource(source == QLatin1String("custom")     ? lists.custom
                                : source == QLatin1String("original") ? lists.original
                                : source == QLatin1String("other")    ? &other
                                                                      : nullptr);
        // The pressed row and the selection of a move.
        QTest::mousePress(lists.custom->viewport(), Qt::LeftButton, Qt::NoModifier,
                          RowIn(*lists.custom, 1));
        QTest::mouseRelease(lists.custom->viewport(), Qt::LeftButton, Qt::NoModifier,
                            RowIn(*lists.custom, 1));
        // Selected after the click, since a plain click reduces the selection to the clicked row.
        // The rows are given as 4 and 1 but expected as "1|4", so the list has to sort them.
        SelectRows(*lists.custom, {4, 1});
        QMimeData data;
        if (channelData) {
            // The same rows are carried in the move cases too, where the result is still "1|4" and
            // the target. A move therefore takes its rows from the selection and not from the
            // data.
            data.setData(kMime, "3|5|9|");
        }
        QSignalSpy addSpy(lists.custom, &CustomChannelList::DropItemFromOriSig);
        QSignalSpy moveSpy(lists.custom, &CustomChannelList::CustomItemsMoveSig);
        const QPoint at = target < 0 ? BelowIn(*lists.custom) : RowIn(*lists.custom, target);
        const bool accepted = Drop(*lists.custom, at, data, Qt::KeyboardModifiers(modifiers));
        // A dash stands for a signal that never came, so that one column covers both the silence
        // and the expected text.
        QCOMPARE(addSpy.isEmpty() ? QStringLiteral("-") : addSpy.at(0).at(0).toString(), added);
        QCOMPARE(moveSpy.isEmpty() ? QStringLiteral("-") : moveSpy.at(0).at(1).toString(), moved);
        if (!moveSpy.isEmpty()) {
            // The first argument of the move signal is the row that was pressed, 1 here, not the
            // first row of the drag's data.
            QCOMPARE(moveSpy.at(0).at(0).toInt(), 1);
            QVERIFY(accepted);
        }
        // An addition leaves the source its rows: the drop is not accepted.
        if (!addSpy.isEmpty()) {
            QVERIFY(!accepted);
        }
        // The list only reports the drop. Adding or moving the rows is left to whoever receives
        // the signal, so the count stays at 7 in every case.
        QCOMPARE(lists.custom->count(), 7);
    }

    // No keyboard navigation or selection.
    void keysDoNothing() {
        ListsWindow lists;
        AddRows(*lists.custom, 5);
        QVERIFY(lists.Show());
        // This also selects row 2. If keys were handled, Down would move on to row 3 and Ctrl+A
        // would select all five rows.
        lists.custom->setCurrentRow(2);
        QTest::keyClick(lists.custom, Qt::Key_Down);
        QTest::keyClick(lists.custom, Qt::Key_A, Qt::ControlModifier);
        QCOMPARE(lists.custom->currentRow(), 2);
        QCOMPARE(lists.custom->selectedItems().size(), 1);
    }

    // A drag out completes at the next release the application delivers,
    // wherever it is, unless the gesture ended on the list before.
    void dragOutThroughTheHook_data() {
        QTest::addColumn<bool>("leave");
        QTest::addColumn<bool>("pressAgain");
        QTest::addColumn<bool>("enterAgain");
        QTest::addColumn<QString>("removed");
        QTest::newRow("left, released elsewhere") << true << false << false << "1|3";
        QTest::newRow("press and release without a drag") << false << false << false << "-";
        QTest::newRow("a press on the list first") << true << true << false << "-";
        QTest::newRow("dragged back into the list") << true << false << true << "-";
    }
    void dragOutThroughTheHook() {
        QFETCH(bool, leave);
        QFETCH(bool, pressAgain);
        QFETCH(bool, enterAgain);
        QFETCH(QString, removed);
        ListsWindow lists;
        AddRows(*lists.custom, 5);
        AddRows(*lists.original, 5);
        QVERIFY(lists.Show());
        QSignalSpy out(lists.custom, &CustomChannelList::CustomItemsDragOutSig);
        SelectRows(*lists.custom, {3, 1});
        // The press that starts the gesture, whose release the drag takes.
        QMouseEvent press(QEvent::MouseButtonPress, RowIn(*lists.custom, 3), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        // Handed straight to the handler, so the application sees neither this press nor a release
        // for it, just as when a drag has taken the release.
        lists.custom->mousePressEvent(&press);
        // The selection is set again because the press may have changed it. The rows are given as
        // 3 and 1 and expected as "1|3".
        SelectRows(*lists.custom, {3, 1});
        if (leave) {
            Leave(*lists.custom);
        }
        if (pressAgain) {
            // Unlike the first press, this one goes through the application. It ends the gesture
            // that had left the list, so its own release must not report a drag out either.
            QTest::mousePress(lists.custom->viewport(), Qt::LeftButton, Qt::NoModifier,
                              RowIn(*lists.custom, 3));
            QTest::mouseRelease(lists.custom->viewport(), Qt::LeftButton, Qt::NoModifier,
                                RowIn(*lists.custom, 3));
            QCOMPARE(out.count(), 0);
        }
        if (enterAgain) {
            QMimeData data;
            // The list is named as its own source, which makes the entering drag one of its own
            // rows coming back.
            lists.custom->SetSource(lists.custom);
            QDragEnterEvent event(RowIn(*lists.custom, 0), Qt::MoveAction, &data, Qt::LeftButton,
                                  Qt::NoModifier);
            lists.custom->dragEnterEvent(&event);
        }
        if (!leave) {
            // A press and release that stay on the list, without any drag in between.
            QTest::mouseClick(lists.custom->viewport(), Qt::LeftButton, Qt::NoModifier,
                              RowIn(*lists.custom, 3));
        }
        // The release that may complete the drag out. It falls on the other list, which shows that
        // the custom list learns of it through the application and not through an event of its
        // own.
        QTest::mouseClick(lists.original->viewport(), Qt::LeftButton, Qt::NoModifier,
                          RowIn(*lists.original, 0));
        QCOMPARE(out.isEmpty() ? QStringLiteral("-") : out.at(0).at(0).toString(), removed);
        QVERIFY(out.count() <= 1);
        // Completed once: a further release does nothing.
        QTest::mouseClick(lists.original->viewport(), Qt::LeftButton, Qt::NoModifier,
                          RowIn(*lists.original, 1));
        QVERIFY(out.count() <= 1);
    }

    // A real drag from the original list onto the custom list adds; the
    // original list keeps its rows.
    void realDragFromTheOriginalList() {
        ListsWindow lists;
        AddRows(*lists.original, 10);
        // No source is chosen in this test, so the drop is attributed by the list's own
        // DragSourceOf, from the real drag.
        CustomChannelList *custom = lists.custom;
        AddRows(*custom, 5);
        QVERIFY(lists.Show());
        QSignalSpy added(custom, &CustomChannelList::DropItemFromOriSig);
        // Both rows must travel although only row 5 is dragged, in ascending order and with the
        // target last: "2|5|3".
        SelectRows(*lists.original, {5, 2});
        QVERIFY(DragRow(*lists.original, 5, RowPoint(*custom, 3)));
        // The drop arrives through the window system, so the signal is waited for and not expected
        // at once.
        QTRY_COMPARE(added.count(), 1);
        QCOMPARE(added.at(0).at(0).toString(), QStringLiteral("2|5|3"));
        QCOMPARE(lists.original->count(), 10);
        QCOMPARE(custom->count(), 5);
    }

    // A real drag out of the custom list released over the original list,
    // which takes no drops; a plain press and release drags nothing out.
    void realDragOut() {
        ListsWindow lists;
        AddRows(*lists.original, 10);
        CustomChannelList *custom = lists.custom;
        AddRows(*custom, 6);
        QVERIFY(lists.Show());
        QSignalSpy out(custom, &CustomChannelList::CustomItemsDragOutSig);
        QSignalSpy moved(custom, &CustomChannelList::CustomItemsMoveSig);
        PointerScript click(lists.window.windowHandle());
        // Press and release at the same point give no movement, so no drag can start.
        click.Press(RowPoint(*custom, 2)).Release(RowPoint(*custom, 2));
        click.Play();
        // The script plays while the event loop runs. Waiting for its end keeps its events from
        // reaching into the drag that follows, and the check for no signal means something only
        // after the release has arrived.
        QVERIFY(QTest::qWaitFor([&click] { return click.Finished(); }, 20000));
        QCOMPARE(out.count(), 0);
        SelectRows(*custom, {4, 1});
        QVERIFY(DragRow(*custom, 4, RowPoint(*lists.original, 3)));
        QTRY_COMPARE(out.count(), 1);
        QCOMPARE(out.at(0).at(0).toString(), QStringLiteral("1|4"));
        // Leaving the list must not be reported as a move within it as well.
        QCOMPARE(moved.count(), 0);
        // The list changes no rows itself: the page removes them.
        QCOMPARE(custom->count(), 6);
        QCOMPARE(lists.original->count(), 10);
    }

    // The registration ends with the list: a release after it is gone
    // calls nothing; a newer list replaces an older one.
    void hookAfterTheListIsGone() {
        // A window that has nothing to do with either list, so a release on it reaches them only
        // through the application.
        QWidget elsewhere;
        elsewhere.resize(100, 100);
        elsewhere.show();
        QVERIFY(QTest::qWaitForWindowExposed(&elsewhere));
        auto older = std::make_unique<SourcedCustomList>();
        auto newer = std::make_unique<SourcedCustomList>();
        AddRows(*older, 3);
        AddRows(*newer, 3);
        QSignalSpy olderOut(older.get(), &CustomChannelList::CustomItemsDragOutSig);
        QSignalSpy newerOut(newer.get(), &CustomChannelList::CustomItemsDragOutSig);
        // Each list gets a press and a leave but no release, so both have a drag out pending. The
        // newer one is last both in construction and in leaving.
        for (SourcedCustomList *list : {older.get(), newer.get()}) {
            list->resize(200, 200);
            list->show();
            QVERIFY(QTest::qWaitForWindowExposed(list));
            QTest::mousePress(list->viewport(), Qt::LeftButton, Qt::NoModifier, RowIn(*list, 0));
            Leave(*list);
        }
        QTest::mouseClick(&elsewhere, Qt::LeftButton);
        QCOMPARE(olderOut.count(), 0);
        // One release completes one drag out, that of the newer list; the older list's pending one
        // is not reported.
        QCOMPARE(newerOut.count(), 1);
        QTest::mousePress(newer->viewport(), Qt::LeftButton, Qt::NoModifier, RowIn(*newer, 0));
        Leave(*newer);
        // Destroyed while its drag out is still pending. The next release must neither call into
        // the deleted list nor fall back to the older one, whose count stays at 0.
        newer.reset();
        QTest::mouseClick(&elsewhere, Qt::LeftButton);
        QCOMPARE(olderOut.count(), 0);
    }
};

// The application comes first because the widgets and the release hook need it. The test object is
// created last and so is destroyed before the process set-up and the application.
int main(int argc, char **argv) {
    GlobalApplication application(argc, argv);
    SortingTestProcess process;
    ChannelListsTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "channel_lists_test.moc"
