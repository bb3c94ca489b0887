// The play-list panel, its row and the empty page, driven as the main
// window drives them; then the list widget's cases on the real row.
#include "overlay_entries.h"
#include "play_list_item_probe.h"
#include "shown_picture.h"

#include "list_cases/play_list_view_cases.h"
#include "overlays/player/play_list.h"
#include "overlays/player/play_list_item.h"
#include "overlays/player/play_list_noitem_view.h"

#include "global_application.h"
#include "kv_player_manager.h"
#include "offscreen_screen_leak.h"
#include "play_list_mutex.h"
#include "play_list_stores.h"
#include "player_fixture.h"
#include "skin_path.h"
#include "view_list_items.h"
#include "wait_with_events.h"

#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

#include <vector>

using tavello::test::PlayerFixture;

namespace {

// Three entries in the current and in the custom list, named "A" to "C".
struct ThreeEntries {
    // The vector owns the entries, and both stores get plain pointers to the same four objects. A
    // change to one record is therefore seen through either list, while the order is kept by each
    // list for itself.
    ThreeEntries() {
        for (const char *name : {"A", "B", "C", "D"}) {
            RecordTexts texts;
            texts.name = name;
            entries.push_back(MakeEntry(texts));
        }
        PlayListLock lock;
        for (const Entry &entry : entries) {
            GetCurrentPlayListDataBase()->AddNode(entry.get());
            GetCustomPlayListDataBase()->AddNode(entry.get());
        }
    }
    // The destructor's body runs before the member entries is destroyed, so the stores have
    // dropped their pointers by the time the entries are freed. This also leaves empty stores for
    // the next case.
    ~ThreeEntries() { EmptyStores(); }

    // Joins the channel names in list order, so that an order can be compared as one word such as
    // "ADBC". It takes no lock itself.
    static QByteArray Names(PlayListDataBase *list) {
        QByteArray names;
        for (int i = 0; i < list->GetCount(); ++i) {
            names += list->GetItemInfo(i)->pChannelsItem->channelsName;
        }
        return names;
    }

    std::vector<Entry> entries;
};

// Gives null for a row that does not exist or whose widget is not a PlayListItem. The callers use
// the result unchecked, so they fill the panel with Reload first.
PlayListItem *Row(PlayList &panel, int row) {
    return qobject_cast<PlayListItem *>(panel.listWidget->itemWidget(panel.listWidget->item(row)));
}

} // namespace

// Qt Test runs the private slots in the order of their declaration, with initTestCase first and
// cleanupTestCase last; a slot whose name ends in _data fills the table for its namesake. The
// panel reads the global stores, so a case that needs entries makes its own ThreeEntries.
class PlayListPanelTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        fixture_.Init();
        RegisterViewListItems();
    }
    // Runs once after the last case, since the cases before it share the one manager instance.
    void cleanupTestCase() { KvPlayerManager::ReleaseInstance(); }

    void formAndWindow() {
        PlayList panel;
        QCOMPARE(panel.minimumWidth(), 460);
        QCOMPARE(panel.maximumWidth(), 460);
        QVERIFY(panel.windowFlags().testFlag(Qt::FramelessWindowHint));
        QVERIFY(panel.testAttribute(Qt::WA_TranslucentBackground));
        QCOMPARE(panel.listWidget->focusPolicy(), Qt::NoFocus);
        QVERIFY(!panel.listWidget->showDropIndicator());
        QCOMPARE(panel.listWidget->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    }

    // The panel counts entries, IsEmpty looks at rows: filled stores
    // before Reload are not rows yet.
    void countBeforeReloadAndLookUps() {
        ThreeEntries three;
        PlayList panel;
        QCOMPARE(panel.GetCount(), 4);
        QVERIFY(panel.IsEmpty());
        QCOMPARE(panel.GetItemAt(4), nullptr);
        // The cast turns -1 into the largest unsigned value, so this asks for an index far past
        // the end, where 4 is the first one past it.
        QCOMPARE(panel.GetItemAt(static_cast<unsigned int>(-1)), nullptr);
        QCOMPARE(panel.GetServiceAt(4), nullptr);
        QCOMPARE(panel.GetItemAt(1), three.entries[1].get());
        QCOMPARE(panel.GetServiceAt(1), three.entries[1]->pServiceInfo);
        {
            // Reload runs with the lock held, and the block lets go of it before the rows are
            // looked at.
            PlayListLock lock;
            panel.Reload();
        }
        QCOMPARE(panel.listWidget->count(), 4);
        QVERIFY(!panel.IsEmpty());
        QCOMPARE(Row(panel, 2)->LogoLabel->text(), QStringLiteral("C"));
        // Clear takes away the rows but not the stored entries: IsEmpty turns true again while
        // GetCount still gives 4.
        panel.Clear();
        QVERIFY(panel.IsEmpty());
        QCOMPARE(panel.GetCount(), 4);
    }

    void reloadOfAnEmptyListLeavesNoRows() {
        // EmptyStores takes the lock itself, so it is called before this case takes it for Reload.
        EmptyStores();
        PlayList panel;
        PlayListLock lock;
        panel.Reload();
        QCOMPARE(panel.listWidget->count(), 0);
    }

    void setCurrentIndexSelectsWithoutClicks() {
        ThreeEntries three;
        PlayList panel;
        {
            PlayListLock lock;
            panel.Reload();
        }
        QSignalSpy clicks(&panel, &PlayList::ItemClickedSig);
        panel.SetCurrentIndex(2);
        QCOMPARE(panel.listWidget->currentRow(), 2);
        // Index 9 is outside rows 0 to 3 and must leave row 2 selected, not clear the selection or
        // move it to the last row.
        panel.SetCurrentIndex(9);
        QCOMPARE(panel.listWidget->currentRow(), 2);
        QCOMPARE(clicks.count(), 0);
    }

    // A drag 3 -> 1 moves the custom list too only while the sync flag is
    // exactly 1; one ItemHaveMoved after the lock is let go.
    void dragMoveFollowsTheSyncFlag_data() {
        QTest::addColumn<int>("sync");
        QTest::addColumn<QByteArray>("custom");
        QTest::newRow("0") << 0 << QByteArray("ABCD");
        QTest::newRow("1") << 1 << QByteArray("ADBC");
        QTest::newRow("2") << 2 << QByteArray("ABCD");
    }
    void dragMoveFollowsTheSyncFlag() {
        QFETCH(int, sync);
        QFETCH(QByteArray, custom);
        ThreeEntries three;
        PlayList panel;
        panel.SetSyncCustomList(sync);
        // Starts as true so that the check below also fails if the handler is not called at all.
        bool lockedAtSignal = true;
        // Sender and receiver live in the same thread, so the handler runs inside the emit and
        // sees the lock as it is at that moment.
        connect(&panel, &PlayList::ItemHaveMoved, this,
                [&] { lockedAtSignal = PlayListMutex.isHeldByCurrentThread(); });
        QSignalSpy moved(&panel, &PlayList::ItemHaveMoved);
        // The signal is emitted by hand in place of a mouse drag. From "ABCD", D is taken out at
        // index 3 and put in at index 1, which gives "ADBC". No Reload has been made, so this case
        // looks at the stores alone.
        emit panel.listWidget->ChannelsItemMoveSig(3, 1);
        QCOMPARE(moved.count(), 1);
        QVERIFY(!lockedAtSignal);
        QCOMPARE(ThreeEntries::Names(GetCurrentPlayListDataBase()), QByteArray("ADBC"));
        QCOMPARE(ThreeEntries::Names(GetCustomPlayListDataBase()), custom);
    }

    // The rows show the new order once the move is reported, at the place
    // the list was scrolled to.
    void rowsFollowTheMove() {
        ThreeEntries three;
        PlayList panel;
        {
            PlayListLock lock;
            panel.Reload();
        }
        // Four rows of 90 pixels need 360, so a height of 200 leaves something to scroll.
        panel.setFixedHeight(200);
        panel.show();
        QVERIFY(QTest::qWaitForWindowExposed(&panel));
        QScrollBar *scroll = panel.listWidget->verticalScrollBar();
        // The scroll range is set when the list is laid out, which may come after the window is
        // exposed, so the check is retried while events run.
        QTRY_VERIFY(scroll->maximum() > 0);
        // At the far end, a rebuild that jumped back to the top would change the value; at 0 it
        // would go unseen.
        scroll->setValue(scroll->maximum());
        const int shown = scroll->value();
        emit panel.listWidget->ChannelsItemMoveSig(3, 1);
        QByteArray rows;
        for (int row = 0; row < panel.listWidget->count(); ++row) {
            rows += Row(panel, row)->LogoLabel->text().toLatin1();
        }
        QCOMPARE(rows, QByteArray("ADBC"));
        QCOMPARE(scroll->value(), shown);
    }

    void refreshRewritesEventTextsOnly() {
        ThreeEntries three;
        PlayList panel;
        {
            PlayListLock lock;
            panel.Reload();
            // The panel's rows were made from this record, which is now changed in place under the
            // lock. RefreshItems must bring over the title, the end time and the progress, but not
            // the new name "Z": the row still says "A". The start time stays at the record's
            // 20:00.
            ChannelsItem *record = three.entries[0]->pChannelsItem;
            ReplaceText(record->eventName, CopyText("Wetter"));
            ReplaceText(record->channelsName, CopyText("Z"));
            ReplaceText(record->endTimeChr, CopyText("20:20"));
            record->progress = 90;
            panel.RefreshItems();
        }
        PlayListItem *row = Row(panel, 0);
        QCOMPARE(row->TitleLabel->GetText(), QStringLiteral("Wetter"));
        QCOMPARE(row->Timelabel->text(), QStringLiteral("20:00 - 20:20"));
        QCOMPARE(row->progressBar->value(), 90);
        QCOMPARE(row->LogoLabel->text(), QStringLiteral("A"));
    }

    // The panel has no rows here, so 3 and 5 show that the index is passed on as it comes, without
    // a look at the list. Two different numbers keep the two signals apart.
    void clicksPassTheIndexOn() {
        PlayList panel;
        QSignalSpy clicks(&panel, &PlayList::ItemClickedSig);
        QSignalSpy doubles(&panel, &PlayList::ItemDoubleClickedSig);
        emit panel.listWidget->ChannelsItemClickedSig(3);
        emit panel.listWidget->ChannelsItemDoubleClickedSig(5);
        QCOMPARE(clicks.takeFirst().at(0).toInt(), 3);
        QCOMPARE(doubles.takeFirst().at(0).toInt(), 5);
    }

    // Broadcast texts are never markup; a logo path shows its picture, a
    // missing file an empty one.
    void rowLogoAndTitleAreNeverMarkup_data() {
        QTest::addColumn<QString>("logo");
        QTest::addColumn<bool>("picture");
        QTest::addColumn<QString>("text");
        QTest::newRow("tile") << SkinFile(QStringLiteral("ChannelLogo/Das-Erste.png")) << true
                              << QString();
        QTest::newRow("missing file")
            << SkinFile(QStringLiteral("ChannelLogo/Missing.png")) << false << QString();
        // The tags must come back as part of the text. A name is told from a logo path by its
        // content, as both go through SetLogo.
        QTest::newRow("markup name") << "<b>X</b>" << false << "<b>X</b>";
        QTest::newRow("empty") << QString() << false << QString();
    }
    void rowLogoAndTitleAreNeverMarkup() {
        QFETCH(QString, logo);
        QFETCH(bool, picture);
        QFETCH(QString, text);
        PlayListItem row;
        row.SetLogo(logo);
        row.SetTitle(QStringLiteral("<img src=x>"));
        QCOMPARE(row.LogoLabel->textFormat(), Qt::PlainText);
        QCOMPARE(row.TitleLabel->textFormat(), Qt::PlainText);
        QCOMPARE(row.LogoLabel->text(), text);
        QCOMPARE(ShowsPicture(*row.LogoLabel), picture);
    }

    // A new row's bar stands at 20 until SetProgress is called, so 20 here is not taken from an
    // entry.
    void rowForm() {
        PlayListItem row;
        QCOMPARE(row.size(), QSize(460, 90));
        QCOMPARE(row.LogoLabel->minimumSize(), QSize(230, 86));
        QCOMPARE(row.progressBar->size(), QSize(208, 2));
        QCOMPARE(row.progressBar->value(), 20);
    }

    // In the panel's 90-pixel rows the time and the title each get the
    // height of a line of their fonts: no text is cut at its top or bottom.
    void rowLinesFitTheirFonts() {
        ThreeEntries three;
        PlayList panel;
        {
            PlayListLock lock;
            panel.Reload();
        }
        // The layout gives the labels their final heights when the panel is shown, so they are
        // measured after that.
        panel.show();
        QVERIFY(QTest::qWaitForWindowExposed(&panel));
        PlayListItem *row = Row(panel, 0);
        QCOMPARE(row->height(), 90);
        // The casts give both labels one pointer type, which the braced list needs for the loop to
        // compile.
        for (QLabel *line :
             {static_cast<QLabel *>(row->Timelabel), static_cast<QLabel *>(row->TitleLabel)}) {
            QVERIFY2(line->height() >= line->fontMetrics().height(),
                     qPrintable(QStringLiteral("%1: %2 for a line of %3")
                                    .arg(line->objectName())
                                    .arg(line->height())
                                    .arg(line->fontMetrics().height())));
        }
    }

    // 101 and -1 lie just outside the range at either end. The bar must stay at 70; a value cut to
    // the nearest limit would show as 100 or 0.
    void progressOutsideTheRangeIsIgnored() {
        PlayListItem row;
        row.SetProgress(70);
        row.SetProgress(101);
        row.SetProgress(-1);
        QCOMPARE(row.progressBar->value(), 70);
    }

    // Entering anywhere starts the marquee of a long title; the same title
    // again leaves it where it is; Leave stops it.
    void marqueeOnHover() {
        QWidget window;
        auto *row = new PlayListItem(&window);
        window.resize(row->size());
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // Ninety wide letters are far longer than the 460-pixel row, so the title has to scroll.
        const QString title(90, QLatin1Char('W'));
        row->SetTitle(title);
        QEvent enter(QEvent::Enter);
        // The event goes to the row itself and not to the title label, without a real pointer.
        // sendEvent returns after it has been handled, so the marquee can be checked at once.
        QCoreApplication::sendEvent(row, &enter);
        QVERIFY(MarqueeRuns(*row->TitleLabel));
        // The title has moved on from where it started, so that a restart
        // would show.
        const QImage start = row->TitleLabel->grab().toImage();
        QVERIFY(tavello::test::WaitWithEvents(
            "the marquee moved", [&] { return row->TitleLabel->grab().toImage() != start; },
            std::chrono::seconds(10)));
        // No events are processed between the two grabs, so the timer cannot move the text in
        // between. A difference could come only from the second SetTitle.
        const QImage before = row->TitleLabel->grab().toImage();
        row->SetTitle(title);
        QCOMPARE(row->TitleLabel->grab().toImage(), before);
        QVERIFY(MarqueeRuns(*row->TitleLabel));
        QEvent leave(QEvent::Leave);
        QCoreApplication::sendEvent(row, &leave);
        QVERIFY(!MarqueeRuns(*row->TitleLabel));
        QCOMPARE(row->TitleLabel->GetText(), title);
    }

    void emptyPageTextFollowsTheLanguage() {
        KvPlayerManager *manager = KvPlayerManager::GetInstance();
        // The language is set before the page is made, because the page takes its text on
        // construction. A later change shows after RetranslateTexts is called.
        manager->SetOsdLanguage(KvPlayerManager::kEnglish);
        PlayListNoitemView page;
        QCOMPARE(page.label->text(), QStringLiteral("No Channels\nAvailable"));
        QCOMPARE(page.minimumWidth(), 200);
        QVERIFY(page.label->wordWrap());
        manager->SetOsdLanguage(KvPlayerManager::kGerman);
        page.RetranslateTexts();
        QCOMPARE(page.label->text(), QStringLiteral("Keine Sender\nverfügbar"));
        // The manager is shared by the whole program, so English is put back for the cases that
        // follow.
        manager->SetOsdLanguage(KvPlayerManager::kEnglish);
    }

private:
    PlayerFixture fixture_;
};

int main(int argc, char **argv) {
    GlobalApplication application(argc, argv);
    tavello::desktop::IgnoreOffscreenScreenLeak();
    // Declared before the list cases and destroyed after them, so its fixture is still there
    // during the second run.
    PlayListPanelTest panel;
    int status = QTest::qExec(&panel, argc, argv);
    // The list widget's own cases, on the real row.
    RegisterViewListItems();
    PlayListViewCases listCases(PlayListItemProbe());
    // qExec returns the number of failed tests. Joining the two results with OR keeps the exit
    // status non-zero if either run failed.
    status |= QTest::qExec(&listCases, argc, argv);
    return status;
}

#include "play_list_panel_test.moc"
