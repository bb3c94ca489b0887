// The user's play list: reordered in the play-list panel and kept through
// a cancelled channel search. First run: the service that plays is dragged
// to another row with the pointer; the rows, the row selected, the strips
// and panels of the current service and the channel keys follow it to its
// new row. A service is then taken out of the custom list on the channel
// sorting page, so that the saved custom and deleted lists are the user's
// own. Second run: a start without signal brings the status layer's
// no-signal page; a channel search started there and cancelled brings the
// play list back as saved, and neither a list update that the receiver
// reports while the search runs nor one after it changes the play-list
// files. Third run: SETTINGS -> Channel search -> Automatic, cancelled
// while the search finds channels, leaves the list that was current
// current, in the user's order, with its files, the index and the list
// folders as they were.
#include "demo_services.h"
#include "player_harness.h"
#include "pointer_script.h"
#include "status_pages.h"

#include "channels_bt.h"

#include "overlays/player/kv_signale_info.h"
#include "overlays/player/media_info_view.h"
#include "overlays/player/play_list.h"
#include "overlays/player/play_list_item.h"
#include "overlays/player/progress_view.h"
#include "scan/channel_sorting_view.h"
#include "scan/search_channel_view.h"
#include "settings/setting_view.h"
#include "start/initial_view.h"
#include "start/layer.h"

#include "channel_list_index.h"
#include "kv_player_manager.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <QSettings>
#include <QTest>

#include <algorithm>
#include <functional>
#include <limits>

using tavello::test::PlayerHarness;

namespace {

// Upper bound only: the stick's start and the receiver's list load under
// the sanitizers.
constexpr int kWaitMs = 120000;

// The service that plays (row 0) dropped onto row 3 ends in row 2.
constexpr int kDraggedRow = 0;
constexpr int kTargetRow = 3;
constexpr int kDroppedRow = 2;

KvPlayer &Window() {
    return PlayerHarness::Window();
}

// The TV services of the band's lowest multiplex: a search finds them first
// and still has the band's other multiplexes ahead. The count of all the
// band's services may show only as the search ends.
int FirstMultiplexTvServiceCount() {
    const auto services = tavello::test::DemoServicePictures();
    const auto lowest =
        std::min_element(services.begin(), services.end(), [](const auto &a, const auto &b) {
            return a.frequencyKhz < b.frequencyKhz;
        });
    return static_cast<int>(std::count_if(services.begin(), services.end(), [&](const auto &s) {
        return s.video && s.frequencyKhz == lowest->frequencyKhz;
    }));
}

bool Invoke(const char *slot) {
    return QMetaObject::invokeMethod(&Window(), slot, Qt::DirectConnection);
}

PlayList &Panel() {
    return *Window().findChild<PlayList *>();
}

InitialView &StartScreen() {
    return *Window().findChild<InitialView *>();
}

// The band's services with the dragged one in its new row.
QStringList MovedNames() {
    QStringList names = tavello::test::DemoServiceNames();
    names.move(kDraggedRow, kDroppedRow);
    return names;
}

// Taken out of the custom list: the last service.
QString TakenOutName() {
    return MovedNames().constLast();
}

QStringList KeptNames() {
    QStringList names = MovedNames();
    names.removeLast();
    return names;
}

// What the panel's rows show as their logos: the channel names, since the
// band's services have no logo files.
QStringList RowLogos() {
    PlayListView *list = Panel().listWidget;
    QStringList logos;
    for (int row = 0; row < list->count(); ++row) {
        auto *shown = qobject_cast<PlayListItem *>(list->itemWidget(list->item(row)));
        logos << (shown != nullptr ? shown->LogoLabel->text() : QString());
    }
    return logos;
}

// Rows that still wear a look the drag gave them.
int RowsWithDragLook() {
    PlayListView *list = Panel().listWidget;
    int marked = 0;
    for (int row = 0; row < list->count(); ++row) {
        const QWidget *shown = list->itemWidget(list->item(row));
        marked += shown != nullptr && !shown->styleSheet().isEmpty() ? 1 : 0;
    }
    return marked;
}

// The centre of a row in the panel window's coordinates.
QPoint RowCentre(int row) {
    PlayListView *list = Panel().listWidget;
    return list->viewport()->mapTo(&Panel(), list->visualItemRect(list->item(row)).center());
}

// The current channel list's play-list files once every save asked for is
// written.
struct PlayListFiles {
    QByteArray customJson;
    QByteArray customData;
    QByteArray deleted;

    bool operator==(const PlayListFiles &other) const {
        return customJson == other.customJson && customData == other.customData &&
               deleted == other.deleted;
    }
};

QByteArray Contents(const QString &path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

PlayListFiles ReadPlayListFiles() {
    KvPlayerManager *manager = KvPlayerManager::GetInstance();
    manager->WaitForPlayListFiles();
    const QDir folder(manager->GetCurrentChannelList());
    return {Contents(folder.filePath(QStringLiteral("CustomPlayList.json"))),
            Contents(folder.filePath(QStringLiteral("CustomPlayList.data"))),
            Contents(folder.filePath(QStringLiteral("DeletePlayList.json")))};
}

} // namespace

class DragInThePlayList : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        QVERIFY(PlayerHarness::LoadSavedListAndPlay());
        QCOMPARE(tavello::test::CurrentPlayListIndex(), kDraggedRow);
    }

    // The play list opens as the pointer rests on the channels button.
    void droppedRowsFollowTheMove() {
        KvPlayer &window = Window();
        auto *channels = window.findChild<ChannelsBt *>();
        PlayList &panel = Panel();
        QTest::mouseMove(&window, QPoint(150, 120));
        QTRY_VERIFY(channels->isVisible());
        QTest::mouseMove(channels, channels->rect().center());
        QTRY_VERIFY(panel.isVisible());
        QVERIFY(QTest::qWaitForWindowExposed(&panel));
        QCOMPARE(RowLogos(), tavello::test::DemoServiceNames());

        tavello::test::PointerScript script(panel.windowHandle());
        const QPoint target = RowCentre(kTargetRow);
        script.Press(RowCentre(kDraggedRow)).MoveTo(target, 8).Release(target);
        script.Play();
        QVERIFY(QTest::qWaitFor([&script] { return script.Finished(); }, kWaitMs));
        QTRY_COMPARE(tavello::test::PlayListNames(), MovedNames());

        QCOMPARE(RowLogos(), MovedNames());
        QCOMPARE(RowsWithDragLook(), 0);
        QCOMPARE(tavello::test::CurrentPlayListIndex(), kDroppedRow);
        const QList<QListWidgetItem *> selected = panel.listWidget->selectedItems();
        QCOMPARE(selected.size(), 1);
        QCOMPARE(panel.listWidget->row(selected.first()), kDroppedRow);
        PlayerHarness::Screenshot(QStringLiteral("play-list-edits/dropped.png"));
    }

    // Each is filled from the current entry when shown, and the strip also
    // by the refresh after a guide round.
    void viewsOfTheCurrentServiceShowTheDraggedOne() {
        KvPlayer &window = Window();
        struct View {
            const char *show;
            const char *hide;
            std::function<QString()> logo;
        };
        const View views[] = {
            {"ShowProgress", "HideProgress",
             [&window] { return window.findChild<ProgressView *>()->MediaLogo->text(); }},
            {"ShowMediaInfoView", "HideMediaInfoView",
             [&window] { return window.findChild<MediaInfoView *>()->LogoLabel->text(); }},
            {"ShowKvSignalInfoView", "HideKvSignalInfoView",
             [&window] { return window.findChild<KvSignaleInfo *>()->ChannelLogo->text(); }},
        };
        const QString playing = MovedNames().at(kDroppedRow);
        for (const View &view : views) {
            QVERIFY2(Invoke(view.show), view.show);
            QVERIFY(Invoke("RefreshUI"));
            QVERIFY2(view.logo() == playing,
                     qPrintable(QLatin1String(view.show) + QStringLiteral(": ") + view.logo()));
            QVERIFY(Invoke(view.hide));
        }
    }

    void channelKeysGoOnFromTheDraggedService() {
        KvPlayer &window = Window();
        QVERIFY(Invoke("HideChildrenWindow"));
        QTRY_VERIFY(!Panel().isVisible());
        // The pointer rests in the middle of the picture, in no zone.
        QTest::mouseMove(&window, QPoint(window.width() / 2, window.height() / 2));
        for (const auto &[key, row] :
             {std::pair{Qt::Key_Right, kDroppedRow + 1}, std::pair{Qt::Key_Left, kDroppedRow}}) {
            QTest::keyClick(&window, key);
            QCOMPARE(tavello::test::CurrentPlayListIndex(), row);
            const auto problems = tavello::test::WaitForCurrentServicePicture();
            QVERIFY2(problems.empty(), tavello::test::ProblemText(problems).constData());
        }
    }

    // The last row as a drag out of the custom list reports it; closing the
    // page saves both lists.
    void serviceTakenOutOfTheCustomList() {
        QVERIFY(Invoke("ShowChannelSortingView"));
        auto *sorting = Window().findChild<ChannelSortingView *>();
        sorting->CustomItemsDragOutSlot(QString::number(MovedNames().size() - 1));
        QVERIFY(Invoke("HideChannelSortingView"));
        QCOMPARE(tavello::test::PlayListNames(), KeptNames());
        QVERIFY(ReadPlayListFiles().deleted.contains(TakenOutName().toUtf8()));
    }
};

class CancelledSearchFromTheNoSignalPage : public QObject {
    Q_OBJECT

private slots:
    // A start with a saved list (the window's "Get started" page and the
    // list's load behind it) while the tuner finds no signal.
    void initTestCase() {
        PlayerHarness::StickApp().loseLock(std::numeric_limits<int>::max());
        QVERIFY(PlayerHarness::WaitForGetStartedPage());
        QTRY_VERIFY_WITH_TIMEOUT(tavello::test::ShownNoSignalPage() != nullptr, kWaitMs);
        QTRY_COMPARE_WITH_TIMEOUT(tavello::test::PlayListNames(), KeptNames(), kWaitMs);
    }

    void cancelKeepsTheListsAndTheirFiles() {
        const PlayListFiles saved = ReadPlayListFiles();
        QVERIFY(saved.deleted.contains(TakenOutName().toUtf8()));
        Layer *page = tavello::test::ShownNoSignalPage();
        QVERIFY(page != nullptr);
        QVERIFY(QTest::qWaitForWindowExposed(page));
        PlayerHarness::Screenshot(QStringLiteral("play-list-edits/no-signal-page.png"));

        // The signal is back as the user starts the search, so that it
        // runs over the band. Not after the click: the search tunes on the
        // receiver's own task at once, and a tune before the lock is back
        // finds nothing there. The page stays until this thread handles the
        // window's events again.
        PlayerHarness::StickApp().loseLock(0);
        QVERIFY(PlayerHarness::ClickButton(*page, "ChannelsearchButton"));
        // The search starts from empty lists; an update of the receiver's
        // list meanwhile rebuilds them from what is there.
        QCOMPARE(tavello::test::PlayListNames(), QStringList());
        emit PlayerHarness::Controller().ChannelUppdateSig(1);
        InitialView &start = StartScreen();
        QTRY_VERIFY(!page->isVisible());
        QTRY_VERIFY(start.CancelSearchButton->isVisible());
        QCOMPARE(start.GetMode(), int(InitialView::kSearching));
        // Once the search has found the first multiplex's services (it goes
        // on over the rest of the band), the receiver's list holds them, and
        // an update builds the play list from them.
        const int firstServices = FirstMultiplexTvServiceCount();
        QVERIFY(firstServices > 0);
        QTRY_VERIFY_WITH_TIMEOUT(start.SearchCountLabel->text().toInt() >= firstServices, kWaitMs);
        QCOMPARE(start.GetMode(), int(InitialView::kSearching));
        emit PlayerHarness::Controller().ChannelUppdateSig(1);
        QVERIFY(!tavello::test::PlayListNames().isEmpty());
        QVERIFY(PlayerHarness::ClickButton(start, "CancelSearchButton"));

        // Back to "Get started" (the no-signal page goes again as the signal
        // is back).
        QTRY_COMPARE(start.GetMode(), int(InitialView::kWelcomeGetStarted));
        QTRY_COMPARE_WITH_TIMEOUT(tavello::test::PlayListNames(), KeptNames(), kWaitMs);
        QVERIFY(ReadPlayListFiles() == saved);

        // A later update of the receiver's list keeps them too.
        emit PlayerHarness::Controller().ChannelUppdateSig(1);
        QCOMPARE(tavello::test::PlayListNames(), KeptNames());
        QVERIFY(ReadPlayListFiles() == saved);
    }
};

namespace {

// What a channel search must leave as it was when it is cancelled: the
// current list, the index of saved lists, the list folders and the current
// list's play-list files.
struct SavedListState {
    QString current;
    QString configured;
    QMap<QString, QString> index;
    QStringList folders;
    PlayListFiles files;
};

SavedListState ReadSavedListState() {
    KvPlayerManager *manager = KvPlayerManager::GetInstance();
    QSettings config(PlayerHarness::DataFolder() + QStringLiteral("Configure/Config.ini"),
                     QSettings::IniFormat);
    return {manager->GetCurrentChannelList(),
            config.value(QStringLiteral("CurrentChannelListConfig/CurrentChannelList")).toString(),
            GetChnanelListDataBase()->GetMap(),
            QDir(manager->GetChannelListPath()).entryList(QDir::Dirs | QDir::NoDotAndDotDot),
            ReadPlayListFiles()};
}

} // namespace

class CancelledSearchFromTheMenu : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        QVERIFY(PlayerHarness::LoadCurrentListAndPlay());
        QTRY_COMPARE_WITH_TIMEOUT(tavello::test::PlayListNames(), KeptNames(), kWaitMs);
    }

    void cancelKeepsTheCurrentListAndItsOrder() {
        const SavedListState before = ReadSavedListState();
        QVERIFY(before.files.deleted.contains(TakenOutName().toUtf8()));
        QCOMPARE(before.configured, before.current);

        // SETTINGS -> Channel search -> Automatic.
        QVERIFY(PlayerHarness::OpenSettingsMenu());
        QVERIFY(
            PlayerHarness::ClickButton(*Window().findChild<SettingView *>(), "ChannelSearchBt"));
        auto *choice = Window().findChild<SearchChannelView *>();
        QVERIFY(PlayerHarness::ClickButton(*choice, "AutomaticBt"));
        InitialView &start = StartScreen();
        QTRY_VERIFY(start.CancelSearchButton->isVisible());
        QTRY_VERIFY_WITH_TIMEOUT(
            start.SearchCountLabel->text().toInt() >= FirstMultiplexTvServiceCount(), kWaitMs);
        QCOMPARE(start.GetMode(), int(InitialView::kSearching));
        emit PlayerHarness::Controller().ChannelUppdateSig(1);
        PlayerHarness::Screenshot(QStringLiteral("play-list-edits/menu-search.png"));
        QVERIFY(PlayerHarness::ClickButton(start, "CancelSearchButton"));

        QTRY_VERIFY_WITH_TIMEOUT(!start.isVisible(), kWaitMs);
        QTRY_COMPARE_WITH_TIMEOUT(tavello::test::PlayListNames(), KeptNames(), kWaitMs);
        const SavedListState after = ReadSavedListState();
        QCOMPARE(after.current, before.current);
        QCOMPARE(after.configured, before.current);
        QCOMPARE(after.index, before.index);
        QCOMPARE(after.folders, before.folders);
        QVERIFY(after.files == before.files);
        const auto problems = tavello::test::WaitForCurrentServicePicture();
        QVERIFY2(problems.empty(), tavello::test::ProblemText(problems).constData());
    }
};

int main(int argc, char **argv) {
    DragInThePlayList drag;
    CancelledSearchFromTheNoSignalPage search;
    CancelledSearchFromTheMenu menuSearch;
    return tavello::test::RunPlayerScenario(argc, argv, {&drag, &search, &menuSearch},
                                            tavello::test::TimingsWaitingForGetStarted());
}

#include "play_list_edits_test.moc"
