// The channel sorting page on the real play-list stores: its form and
// stored choice, the three edits on the stores and the widget rows (the
// moves through real drags under Xvfb, so that Qt's drag completion removes
// the old rows as it does for the user), and the edits while the custom
// list is not the current play list.
#include "sorting_fixture.h"

#include "global_application.h"
#include "settings.h"

#include <QCloseEvent>
#include <QPointer>
#include <QSettings>
#include <QSignalSpy>
#include <QTest>
#include <QtTest/qtestspontaneevent.h>

#include <atomic>
#include <cstring>
#include <thread>

using namespace tavello::test;

namespace {

// Checks the channel sorting page by editing the play-list stores through it and comparing what
// the widgets and the stores hold afterwards. A test fills the original, custom and current
// stores, builds the page and reloads its lists, then calls an edit slot directly or plays a drag.
// The results are read back as joined letters for content and order, and as entry pointers where
// the current list must share the custom list's entries. The stores and the settings are global to
// the process, so they are reset around the tests, and the page has to be gone before its entries
// are released.
const QString kActivate = QStringLiteral("ChannelSorting/Activate");

// What the window system's close request becomes in Qt: a spontaneous
// close event.
void SendWindowSystemClose(QWidget &window) {
    QCloseEvent close;
    QSpontaneKeyEvent::setSpontaneous(&close);
    // Calls notify directly because QApplication::sendEvent would reset the spontaneous flag, and
    // the event would then look like a close() made by the program.
    QApplication::instance()->notify(&window, &close);
}

// The entry pointers of a store.
QList<PlaylistItemInfo *> EntriesOf(PlayListDataBase *store) {
    // Comparing pointers is stricter than comparing letters: two stores match only if they hold
    // the same entry objects in the same order, so equal copies fail. Unlike Letters, this takes
    // no lock itself.
    QList<PlaylistItemInfo *> entries;
    for (int i = 0; i < store->GetCount(); ++i) {
        entries.append(store->GetItemInfo(i));
    }
    return entries;
}

// The page over filled stores, its lists reloaded as the main window
// reloads them.
struct FilledPage {
    // FillStores has released its lock by the time the page is built, and the reloads come last
    // because they show what the stores hold at that moment.
    FilledPage(const QByteArray &original, const QByteArray &custom, bool active = true) {
        FillStores(original, custom, active);
        page = new ChannelSortingView;
        page->ReloadOriginalList();
        page->ReloadCustomList();
    }
    // Deletes only the page. The entries stay in the stores until cleanup(), which runs after the
    // test function's locals are gone.
    ~FilledPage() { delete page; }
    QByteArray Custom() const { return RowLetters(*page->CustomListWidget); }
    ChannelSortingView *page;
};

} // namespace

// QtTest runs init and cleanup around every test function and again around every row of a _data
// function, so each row starts from empty stores.
class ChannelSortingViewTest : public QObject {
    Q_OBJECT

private slots:
    void init() {
        // Destroying a page writes this key, so without the removal the choice left by one test
        // would decide the radio buttons of the next.
        Settings::settings()->remove(kActivate);
        // EmptyStores clears the current list without freeing anything, since it only shares
        // entries with the original or the custom list, and then releases the entries of the other
        // stores.
        EmptyStores();
    }
    void cleanup() { EmptyStores(); }

    void form() {
        ChannelSortingView page;
        QCOMPARE(page.objectName(), QStringLiteral("ChannelSortingView"));
        QCOMPARE(page.windowFlags() & (Qt::Dialog | Qt::FramelessWindowHint),
                 Qt::Dialog | Qt::FramelessWindowHint);
        // The page of this test is on the stack, so it must not be closed here: the attribute
        // would have Qt delete it.
        QVERIFY(page.testAttribute(Qt::WA_DeleteOnClose));
        QCOMPARE(page.OriginalListWidget->objectName(), QStringLiteral("OriginalListWidget"));
        QCOMPARE(page.CustomListWidget->objectName(), QStringLiteral("CustomListWidget"));
        QCOMPARE(page.OriginalListWidget->focusPolicy(), Qt::NoFocus);
        QCOMPARE(page.CustomListWidget->focusPolicy(), Qt::NoFocus);
        QVERIFY(!page.OriginalListWidget->showDropIndicator());
        QCOMPARE(page.OriginalListWidget->minimumWidth(), 210);
        for (QWidget *hidden : {static_cast<QWidget *>(page.YesRadioButton),
                                static_cast<QWidget *>(page.NoRadioButton),
                                static_cast<QWidget *>(page.ChannelSortingLabel)}) {
            // isHidden is used because the page is never shown: isVisible would be false for every
            // child, while isHidden is true here only for children that were hidden on purpose.
            QVERIFY(hidden->isHidden());
        }
        QCOMPARE(page.ChannelSortingLabel->text(), QStringLiteral("Activate Channel Sorting"));
        QCOMPARE(page.NoRadioButton->text(), QStringLiteral("NO"));
        QCOMPARE(page.YesRadioButton->text(), QStringLiteral("YES"));
        QCOMPARE(page.OriginalChannelListLabel->text(), QStringLiteral("Original Channel List"));
        QCOMPARE(page.CustomChannelLabel->text(), QStringLiteral("Custom Channel List"));
        QCOMPARE(page.windowTitle(), QStringLiteral("ChannelSortingView"));
    }

    // The form alone: every text empty until the page's text step.
    void formTextsAreEmpty() {
        QWidget widget;
        // The name is set before setupUi to check that the form keeps a name the widget already
        // has.
        widget.setObjectName(QStringLiteral("Named"));
        Ui_ChannelSortingView form;
        form.setupUi(&widget);
        QCOMPARE(widget.objectName(), QStringLiteral("Named"));
        for (const QString &text :
             {form.ChannelSortingLabel->text(), form.NoRadioButton->text(),
              form.YesRadioButton->text(), form.OriginalChannelListLabel->text(),
              form.CustomChannelLabel->text()}) {
            QCOMPARE(text, QString());
        }
    }

    void storedChoice_data() {
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<bool>("yes");
        // The invalid QVariant stands for no stored key, in which case the page falls back to yes.
        QTest::newRow("absent") << QVariant() << true;
        QTest::newRow("true") << QVariant(true) << true;
        QTest::newRow("false") << QVariant(false) << false;
    }
    void storedChoice() {
        QFETCH(QVariant, stored);
        QFETCH(bool, yes);
        if (stored.isValid()) {
            Settings::settings()->setValue(kActivate, stored);
        }
        QPointer<ChannelSortingView> page = new ChannelSortingView;
        QCOMPARE(page->YesRadioButton->isChecked(), yes);
        QCOMPARE(page->NoRadioButton->isChecked(), !yes);
        // Closing destroys the page, which writes the choice.
        Settings::settings()->remove(kActivate);
        // A close() from the program is not spontaneous, so the page accepts it, and
        // WA_DeleteOnClose then schedules the deletion. The key was removed just before, so the
        // value read below can only come from this closing.
        page->close();
        // No event loop runs here, so the deferred deletion has to be delivered by hand before the
        // pointer is checked.
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(page.isNull());
        QCOMPARE(Settings::settings()->value(kActivate).toString(),
                 yes ? QStringLiteral("true") : QStringLiteral("false"));
    }

    // The window system's close leaves the page to the main window.
    void windowSystemCloseIsIgnored() {
        QPointer<ChannelSortingView> page = new ChannelSortingView;
        QVERIFY(ShowPage(*page));
        SendWindowSystemClose(*page);
        // Delivers any deletion the close might have scheduled, so that the check below would
        // notice it.
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!page.isNull());
        QVERIFY(page->isVisible());
        // init() removed the key and destruction writes it, so its absence shows that the page's
        // closing work has not run.
        QVERIFY(!Settings::settings()->contains(kActivate));
        // The ignored close leaves the page to the test, which frees it after the settings check
        // because the deletion writes the key.
        delete page;
    }

    void radiosPassTheirToggles() {
        ChannelSortingView page;
        QSignalSpy no(&page, &ChannelSortingView::ChannelSortingNoRadioButtonToggledSig);
        QSignalSpy yes(&page, &ChannelSortingView::ChannelSortingYesRadioButtonToggledSig);
        // With no stored choice YES starts checked, so checking NO also unchecks YES: one change
        // gives one signal from each button, true for NO and false for YES.
        page.NoRadioButton->setChecked(true);
        QCOMPARE(no.count(), 1);
        QCOMPARE(no.at(0).at(0).toBool(), true);
        QCOMPARE(yes.count(), 1);
        QCOMPARE(yes.at(0).at(0).toBool(), false);
    }

    void reloadAndClear() {
        FilledPage filled("ABCDEF", "XY");
        // A row's text is the channel number in four digits, three spaces and the name; A has
        // number 1. RowLetters keeps what follows the last space.
        QCOMPARE(filled.page->OriginalListWidget->item(0)->text(), QStringLiteral("0001   A"));
        QCOMPARE(RowLetters(*filled.page->OriginalListWidget), QByteArray("ABCDEF"));
        QCOMPARE(filled.Custom(), QByteArray("XY"));
        filled.page->ClearOriginalList();
        filled.page->ClearCustomList();
        QCOMPARE(filled.page->OriginalListWidget->count(), 0);
        QCOMPARE(filled.page->CustomListWidget->count(), 0);
    }

    // In indexes the parts are rows of the original list ABCDEF, except the last, which is the
    // custom row to insert before. A currentRow of -1 means the current row is not checked.
    void add_data() {
        QTest::addColumn<QByteArray>("custom");
        QTest::addColumn<QByteArray>("deleted");
        QTest::addColumn<QString>("indexes");
        QTest::addColumn<QByteArray>("result");
        QTest::addColumn<QByteArray>("deletedAfter");
        QTest::addColumn<int>("currentRow");
        // Rows 3 and 5 are D and F; inserted before row 2, which is Z, they give XYDFZ.
        QTest::newRow("original 3 and 5 onto row 2") << QByteArray("XYZ") << QByteArray() << "3|5|2"
                                                     << QByteArray("XYDFZ") << QByteArray() << -1;
        QTest::newRow("below the last row") << QByteArray("XYZ") << QByteArray() << "3|5|3"
                                            << QByteArray("XYZDF") << QByteArray() << -1;
        // Row 1 is B, which the custom list already has at row 1: nothing is inserted, and that
        // row becomes the current one.
        QTest::newRow("a service the custom list holds")
            << QByteArray("XBZ") << QByteArray() << "1|0" << QByteArray("XBZ") << QByteArray() << 1;
        // C is new and goes to row 0, which pushes the held B from row 1 to row 2. The expected
        // current row is therefore the one after the insertion.
        QTest::newRow("one held and one new") << QByteArray("XBZ") << QByteArray() << "1|2|0"
                                              << QByteArray("CXBZ") << QByteArray() << 2;
        // D may not be in both lists: adding it to the custom list takes it out of the deleted
        // list, so QDR becomes QR.
        QTest::newRow("one the deleted list holds")
            << QByteArray("XY") << QByteArray("QDR") << "3|1" << QByteArray("XDY")
            << QByteArray("QR") << -1;
        // Only 3 counts as a row, giving D at row 0. The part +4 is refused although a plain
        // number conversion would read it as 4 and add E.
        QTest::newRow("parts that name no row")
            << QByteArray("XY") << QByteArray() << "x|3||99|-1|+4|0" << QByteArray("DXY")
            << QByteArray() << -1;
        // The insertion row is limited to the end of the list, so A is appended.
        QTest::newRow("an insertion row past the end") << QByteArray("XY") << QByteArray() << "0|40"
                                                       << QByteArray("XYA") << QByteArray() << -1;
        // A single part is only the insertion row, so nothing is added, yet the change signal is
        // still expected once.
        QTest::newRow("no rows") << QByteArray("XY") << QByteArray() << "1" << QByteArray("XY")
                                 << QByteArray() << -1;
    }
    void add() {
        QFETCH(QByteArray, custom);
        QFETCH(QByteArray, deleted);
        QFETCH(QString, indexes);
        QFETCH(QByteArray, result);
        QFETCH(QByteArray, deletedAfter);
        QFETCH(int, currentRow);
        FilledPage filled("ABCDEF", custom);
        {
            // The lock lives in its own block so that it is released before the page's slot runs.
            PlayListLock lock;
            for (char letter : deleted) {
                GetDeletedPlayListDataBase()->AddNode(LetterEntry(letter));
            }
        }
        QSignalSpy changed(filled.page, &ChannelSortingView::ChannelSortingCustomHaveChanage);
        filled.page->DragItemFromOriToCustom(indexes);
        // One signal per edit, however many channels it added, even if none.
        QCOMPARE(changed.count(), 1);
        QVERIFY(!PlayListMutex.isHeldByCurrentThread());
        QCOMPARE(filled.Custom(), result);
        QCOMPARE(Letters(GetCustomPlayListDataBase()), result);
        // The current list must hold the custom list's own entries, not copies of them.
        QCOMPARE(EntriesOf(GetCurrentPlayListDataBase()), EntriesOf(GetCustomPlayListDataBase()));
        QCOMPARE(Letters(GetDeletedPlayListDataBase()), deletedAfter);
        QCOMPARE(Letters(GetOriginalPlayListDataBase()), QByteArray("ABCDEF"));
        if (currentRow >= 0) {
            QCOMPARE(filled.page->CustomListWidget->currentRow(), currentRow);
        }
    }

    // The copy: its own service record and texts, the channel number of
    // the record, a name of at most 127 bytes with its terminator, a
    // missing logo name kept missing.
    void addedEntryIsACopy() {
        FilledPage filled("AB", "");
        PlaylistItemInfo *source = GetOriginalPlayListDataBase()->GetItemInfo(0);
        {
            PlayListLock lock;
            // Fills 128 bytes without a terminator, so the copy has to limit the name itself: 127
            // letters and a zero.
            std::memset(source->pServiceInfo->m_pbServiceName, 'N', 128);
            // Only the service record is changed, so the 42 expected in the copy's channel item
            // must come from the record and not from the source's channel item.
            source->pServiceInfo->m_dwLcn = 42;
            ReplaceText(source->pChannelsItem->logPicData, nullptr);
            // The present event must not travel with the copy, whose event name is expected to be
            // empty.
            ReplaceText(source->pChannelsItem->eventName, CopyText("Jetzt"));
        }
        filled.page->DragItemFromOriToCustom(QStringLiteral("0|1|0"));
        PlaylistItemInfo *copy = GetCustomPlayListDataBase()->GetItemInfo(0);
        QVERIFY(copy != source);
        QVERIFY(copy->pServiceInfo != source->pServiceInfo);
        QCOMPARE(std::memcmp(copy->pServiceInfo, source->pServiceInfo, sizeof(dvb_service_t)), 0);
        QCOMPARE(copy->pChannelsItem->lcnData, int64_t{42});
        QCOMPARE(QByteArray(copy->pChannelsItem->channelsName), QByteArray(127, 'N'));
        QVERIFY(copy->pChannelsItem->logPicData == nullptr);
        QCOMPARE(QByteArray(copy->pChannelsItem->eventName), QByteArray());
        QCOMPARE(filled.page->CustomListWidget->item(0)->text(),
                 QStringLiteral("0042   ") + QString(127, QLatin1Char('N')));
        PlaylistItemInfo *second = GetCustomPlayListDataBase()->GetItemInfo(1);
        // B kept its logo name, so its copy must have one too, in memory of its own.
        QVERIFY(second->pChannelsItem->logPicData != nullptr);
        QVERIFY(second->pChannelsItem->logPicData !=
                GetOriginalPlayListDataBase()->GetItemInfo(1)->pChannelsItem->logPicData);
    }

    // Moves by real drags: the page's widget pass and Qt's removal of the
    // old rows give the order of the stores.
    void move_data() {
        // The rows start as K, L, M, N, O. If the first dragged row lies above the target, the
        // block lands after it: 0,1 onto 3 puts K and L after N. If it lies below, the block lands
        // before it: 3,4 onto 1 puts N and O before L. For 0,3 onto 1 the first row decides, so K
        // and N follow L.
        QTest::addColumn<QList<int>>("rows");
        QTest::addColumn<int>("drop"); // -1: below the rows
        QTest::addColumn<QByteArray>("result");
        QTest::newRow("0,1 onto 3") << QList<int>{0, 1} << 3 << QByteArray("MNKLO");
        QTest::newRow("3,4 onto 1") << QList<int>{3, 4} << 1 << QByteArray("KNOLM");
        QTest::newRow("0,3 onto 1") << QList<int>{0, 3} << 1 << QByteArray("LKNMO");
        QTest::newRow("1,3 onto 2") << QList<int>{1, 3} << 2 << QByteArray("KMLNO");
        QTest::newRow("1 onto 1") << QList<int>{1} << 1 << QByteArray("KLMNO");
        QTest::newRow("1 below the rows") << QList<int>{1} << -1 << QByteArray("KMNOL");
    }
    void move() {
        QFETCH(QList<int>, rows);
        QFETCH(int, drop);
        QFETCH(QByteArray, result);
        FilledPage filled("AB", "KLMNO");
        QVERIFY(ShowPage(*filled.page));
        CustomChannelList &list = *filled.page->CustomListWidget;
        QSignalSpy changed(filled.page, &ChannelSortingView::ChannelSortingCustomHaveChanage);
        list.clearSelection();
        for (int row : rows) {
            list.item(row)->setSelected(true);
        }
        // The press has to fall on a selected row, so that the whole selection is dragged.
        const int pressed = rows.last();
        QVERIFY(DragRow(list, pressed, drop < 0 ? BelowRows(list) : RowPoint(list, drop)));
        QTRY_COMPARE(changed.count(), 1);
        // Polled as well, because the signal can come before Qt has removed the old rows, and
        // until then the widget shows the moved channels twice.
        QTRY_COMPARE(filled.Custom(), result);
        QCOMPARE(Letters(GetCustomPlayListDataBase()), result);
        QCOMPARE(EntriesOf(GetCurrentPlayListDataBase()), EntriesOf(GetCustomPlayListDataBase()));
        QCOMPARE(Letters(GetDeletedPlayListDataBase()), QByteArray());
    }

    // Texts that name no row move nothing; the signal still comes.
    void moveOfRowsThatAreNone() {
        FilledPage filled("AB", "KLMNO");
        QSignalSpy changed(filled.page, &ChannelSortingView::ChannelSortingCustomHaveChanage);
        filled.page->CustomItemsMove(0, QStringLiteral("7|x|2"));
        // An empty text does not even name a target row.
        filled.page->CustomItemsMove(0, QStringLiteral(""));
        QCOMPARE(changed.count(), 2);
        QCOMPARE(filled.Custom(), QByteArray("KLMNO"));
        QCOMPARE(Letters(GetCustomPlayListDataBase()), QByteArray("KLMNO"));
    }

    void remove_data() {
        QTest::addColumn<QByteArray>("deleted");
        QTest::addColumn<QString>("indexes");
        QTest::addColumn<QByteArray>("result");
        QTest::addColumn<QByteArray>("deletedAfter");
        // Rows 1 and 3 are L and N. The deleted list receives the higher row first, hence NL.
        QTest::newRow("rows 1 and 3")
            << QByteArray() << "1|3" << QByteArray("KMO") << QByteArray("NL");
        // L is already in the deleted list and is not entered twice; only N is appended.
        QTest::newRow("one already deleted")
            << QByteArray("L") << "1|3" << QByteArray("KMO") << QByteArray("LN");
        QTest::newRow("the last row")
            << QByteArray() << "4" << QByteArray("KLMN") << QByteArray("O");
        QTest::newRow("no row") << QByteArray() << "" << QByteArray("KLMNO") << QByteArray();
        QTest::newRow("rows that are none")
            << QByteArray() << "9|x|-1" << QByteArray("KLMNO") << QByteArray();
    }
    void remove() {
        QFETCH(QByteArray, deleted);
        QFETCH(QString, indexes);
        QFETCH(QByteArray, result);
        QFETCH(QByteArray, deletedAfter);
        FilledPage filled("AB", "KLMNO");
        {
            PlayListLock lock;
            for (char letter : deleted) {
                GetDeletedPlayListDataBase()->AddNode(LetterEntry(letter));
            }
        }
        QSignalSpy changed(filled.page, &ChannelSortingView::ChannelSortingCustomHaveChanage);
        // Here every part is a row to remove; unlike the texts for adding and moving, there is no
        // target at the end.
        filled.page->CustomItemsDragOutSlot(indexes);
        QCOMPARE(changed.count(), 1);
        QCOMPARE(filled.Custom(), result);
        QCOMPARE(Letters(GetCustomPlayListDataBase()), result);
        QCOMPARE(EntriesOf(GetCurrentPlayListDataBase()), EntriesOf(GetCustomPlayListDataBase()));
        QCOMPARE(Letters(GetDeletedPlayListDataBase()), deletedAfter);
    }

    // Real drags: two channels added, one dragged out again.
    void addAndDragOutByRealDrags() {
        FilledPage filled("ABCDEF", "XY");
        QVERIFY(ShowPage(*filled.page));
        OriginalChannelList &original = *filled.page->OriginalListWidget;
        CustomChannelList &custom = *filled.page->CustomListWidget;
        // Selected as 4 then 2, but the channels arrive in row order, C before E.
        SelectRows(original, {4, 2});
        QVERIFY(DragRow(original, 4, RowPoint(custom, 1)));
        QTRY_COMPARE(filled.Custom(), QByteArray("XCEY"));
        QCOMPARE(Letters(GetCustomPlayListDataBase()), QByteArray("XCEY"));
        QCOMPARE(RowLetters(original), QByteArray("ABCDEF"));
        // Row 2 is now E, one of the two channels just added.
        SelectRows(custom, {2});
        QVERIFY(DragRow(custom, 2, RowPoint(original, 1)));
        QTRY_COMPARE(filled.Custom(), QByteArray("XCY"));
        QCOMPARE(Letters(GetCustomPlayListDataBase()), QByteArray("XCY"));
        QCOMPARE(EntriesOf(GetCurrentPlayListDataBase()), EntriesOf(GetCustomPlayListDataBase()));
        QCOMPARE(Letters(GetDeletedPlayListDataBase()), QByteArray("E"));
    }

    // While the original list is the current play list, the edits leave it
    // alone and free nothing it holds, with the guide refresh thread reading
    // it all the while.
    void editsWhileTheOriginalListIsCurrent() {
        // With active false the current list shares the original list's entries instead of the
        // custom list's.
        FilledPage filled("ABCDEF", "XY", false);
        filled.page->SetSortingActive(true); // the flag decides nothing
        const QList<PlaylistItemInfo *> current = EntriesOf(GetCurrentPlayListDataBase());
        std::atomic<bool> stop{false};
        std::atomic<size_t> read{0};
        std::thread refresh([&stop, &read] {
            while (!stop) {
                // Taken anew for each pass, so the edits on the main thread get their turns
                // between passes.
                PlayListLock lock;
                PlayListDataBase *list = GetCurrentPlayListDataBase();
                for (int i = 0; i < list->GetCount(); ++i) {
                    read += std::strlen(list->GetItemInfo(i)->pChannelsItem->channelsName);
                }
            }
        });
        filled.page->DragItemFromOriToCustom(QStringLiteral("2|0"));
        QCOMPARE(EntriesOf(GetCurrentPlayListDataBase()), current);
        // Moves C behind Y, from CXY to XYC. No drag completion runs to remove an old row from the
        // widget, so the checks here look only at the stores.
        filled.page->CustomItemsMove(0, QStringLiteral("0|2"));
        QCOMPARE(EntriesOf(GetCurrentPlayListDataBase()), current);
        // Rows 0 and 1 are now X and Y; they reach the deleted list as YX, the higher row first.
        filled.page->CustomItemsDragOutSlot(QStringLiteral("0|1"));
        QCOMPARE(EntriesOf(GetCurrentPlayListDataBase()), current);
        stop = true;
        // The thread uses stop and read by reference, so it must end before they go out of scope.
        refresh.join();
        QCOMPARE(Letters(GetCustomPlayListDataBase()), QByteArray("C"));
        QCOMPARE(Letters(GetCurrentPlayListDataBase()), QByteArray("ABCDEF"));
        QCOMPARE(Letters(GetDeletedPlayListDataBase()), QByteArray("YX"));
    }
};

int main(int argc, char **argv) {
    // The application object comes first because the process setup and the page's widgets need it;
    // being declared first, it is also destroyed last.
    GlobalApplication application(argc, argv);
    SortingTestProcess process;
    ChannelSortingViewTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "channel_sorting_view_test.moc"
