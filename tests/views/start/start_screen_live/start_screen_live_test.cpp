// The start screen's first channel search with the real receiver, started
// as the program starts it, against the virtual stick playing the demo
// band, on an empty data folder. The test stands in for the main window's
// start-screen slots: it starts the scan when the screen asks, feeds every
// progress record to the screen, and fills the ID box from the stick's
// information. The found list is saved through the screen and loaded again
// by the receiver. Screenshots go to the folder in TAVELLO_START_SHOTS when
// it is set.
#include "live_view_receiver.h"

#include "channel_file.h"
#include "data_folder.h"
#include "demo_band_run.h"
#include "live_view_band.h"

#include "global_application.h"
#include "kv_player_manager.h"
#include "offscreen_screen_leak.h"
#include "scan/save_channel_list_view.h"
#include "start/initial_view.h"
#include "start/layer.h"
#include "start/search_list_item.h"
#include "status_screens_fixture.h"

#include "si/channel_list.h"
#include "si/search.h"
#include "stick/app/stick_info.h"
#include "vstick_config.h"

#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QSignalSpy>

#include <algorithm>
#include <memory>
#include <set>
#include <tuple>

namespace {

using namespace tavello::test;
namespace demomux = tavello::demomux;

// The save folder's name comes from this time down to the millisecond: 01:02:03 and 45 ms become
// 2026_12_13_01_02_03_045, the name the saving test looks for.
const QDateTime kSaveTime(QDate(2026, 12, 13), QTime(1, 2, 3, 45));

// The main window's part in the first search, as far as the test needs it.
class MainWindowStandIn : public QObject {
    Q_OBJECT

public:
    // The receiver's signals are connected here, so the object has to exist before the stick is
    // plugged in or its information could be missed. Using this object as the receiver also ends
    // the connections when it is destroyed.
    explicit MainWindowStandIn(KvController &controller) {
        view.resize(1920, 1080);
        view.SetScaleFactor(1.0);
        // A fixed clock makes the folder name predictable; with the real time the test could not
        // know where to wait for the file.
        view.SetClock([] { return kSaveTime; });
        connect(&view, &InitialView::StartSearchSignal, this, &MainWindowStandIn::StartSearch);
        connect(&controller, &KvController::SearchProgressChangedSig, this,
                &MainWindowStandIn::SearchProgressChanged);
        connect(&controller, &KvController::StickCamInfoSig, this,
                &MainWindowStandIn::StickCamInfo);
    }

    InitialView view;
    // Sum of the TV counts of the accepted records since the last search start. It also decides
    // between the success and the failure page.
    qint64 total = 0;
    int records = 0;
    // A counter rather than a wait for the signal, because the information may arrive long before
    // the test that needs it runs.
    int stickInfos = 0;

public slots:
    // The sum starts again at zero, so that a repeated search would not add its channels to those
    // of the one before. The record counter keeps running.
    void StartSearch() {
        total = 0;
        SEARCH_SendCmd(SEARCH_CMD_AUTO_LOCK, nullptr, 0);
    }
    void SearchProgressChanged(SearchProgressInfo_t *info) {
        // Records above 100 percent, and those arriving while the screen is hidden, change neither
        // the counters nor the page.
        if (info->m_bPercent > 100 || !view.isVisible()) {
            return;
        }
        ++records;
        // Each record's count is taken as an addition, not as the state so far: counts of 2, 0 and
        // 3 would show 2, 2 and 5.
        total += info->m_wTvCount;
        view.SetFoundChannelCount(static_cast<int>(total));
        view.SetSearchProgress(info->m_bPercent);
        view.AddFoundChannels(info);
        // The page changes last, after the final record's count and names are in the screen, so
        // whoever waits for the result mode finds the lists filled.
        if (info->m_bPercent == 100) {
            view.SetMode(total != 0 ? InitialView::kSearchSucceed : InitialView::kSearchFailed);
        }
    }
    void StickCamInfo(dongle_info *info) {
        ++stickInfos;
        // The fields are read as Latin-1 text up to their terminating zero.
        view.SetTavelloId(QString::fromLatin1(info->m_acField[4]));
        view.SetSoftwareVersion(KvPlayerManager::GetInstance()->GetPlayerVersion());
        view.SetFirmwareVersion(QString::fromLatin1(info->m_acField[1]));
    }
};

void Shoot(QWidget &widget, const QString &name) {
    const QString folder = qEnvironmentVariable("TAVELLO_START_SHOTS");
    if (!folder.isEmpty()) {
        // The layouts of the page just shown settle first.
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        QDir().mkpath(folder);
        widget.grab().save(QDir(folder).filePath(name + QStringLiteral(".png")), "PNG");
    }
}

// A row without a SearchListItem gives an empty string instead of being left out, so the number of
// names still equals the number of rows.
QStringList RowNames(QListWidget *list) {
    QStringList names;
    for (int row = 0; row < list->count(); ++row) {
        auto *widget = qobject_cast<SearchListItem *>(list->itemWidget(list->item(row)));
        names << (widget != nullptr ? widget->logoLabel->text() : QString());
    }
    return names;
}

using Key = std::tuple<uint16_t, uint16_t, uint16_t, uint32_t>;

} // namespace

// Qt Test runs the slots in the order they are declared, and the tests build on each other: the
// search fills the lists, the next test saves them and sets the folder, and the third loads from
// that folder. Reordering them or running one alone breaks this chain.
class StartScreenLiveTest : public QObject {
    Q_OBJECT

private:
    LiveViewReceiver m_live;
    std::unique_ptr<StatusLayerFixture> m_fixture;
    std::unique_ptr<MainWindowStandIn> m_window;
    // Set by the saving test and read by the loading test. It ends with a separator, so a file
    // name can be appended directly.
    QString m_folder;

private slots:
    void initTestCase() {
        TAVELLO_LIVE_VIEW_SKIP_WITHOUT_ENCODER();
        std::string error;
        QVERIFY2(m_live.Start(&error), error.c_str());
        m_fixture = std::make_unique<StatusLayerFixture>();
        m_window = std::make_unique<MainWindowStandIn>(m_live->Controller());
        QVERIFY(m_live->PlugAndWaitForStick());
        InitialView &view = m_window->view;
        view.SetMode(InitialView::kWelcomeSearch);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        QVERIFY(WaitForPageSwitches());
    }

    void firstSearchListsTheFiveTvServices() {
        InitialView &view = m_window->view;
        QSignalSpy started(&view, &InitialView::StartSearchSignal);
        QTest::mouseClick(view.ChannelsearchButton, Qt::LeftButton);
        QCOMPARE(started.count(), 1);
        // The wait is for the success mode only; a search that ends with a total of zero goes to
        // the failure page and lets this wait fail.
        QVERIFY(m_live.WaitFor("the search result page",
                               [&] { return view.GetMode() == InitialView::kSearchSucceed; }));
        QVERIFY(WaitForPageSwitches());
        QVERIFY(m_window->records > 1);
        QCOMPARE(view.SearchProgress->value(), 100);
        // Five, although the band holds six services: the radio service is neither counted nor
        // listed here, but it is in the receiver's own list, as the loading test shows.
        QCOMPARE(view.SearchCountLabel->text(), QStringLiteral("5"));
        QCOMPARE(view.SearchSucceedTitle->text(), QStringLiteral("5 channels have been found!"));
        QCOMPARE(view.InitialStackedWidget->currentWidget(), view.SearchSucceedPage);
        // The list of the searching page and that of the result page must hold the same rows. The
        // casts give both elements the common type the braced list needs.
        for (QListWidget *list : {static_cast<QListWidget *>(view.SearchingListWidget),
                                  static_cast<QListWidget *>(view.SearchSucceedListWidget)}) {
            const QStringList names = RowNames(list);
            QCOMPARE(names.size(), 5);
            QCOMPARE(names.first(), QStringLiteral("Tavello Klassik"));
            QCOMPARE(names.last(), QStringLiteral("Tavello Eins HD"));
            QVERIFY(!names.contains(QStringLiteral("Radio Tavello")));
        }
        Shoot(view, QStringLiteral("live-result"));
    }

    void theFoundListIsSavedUnderItsNameAndOnGetStarted() {
        InitialView &view = m_window->view;
        KvPlayerManager *manager = KvPlayerManager::GetInstance();
        auto *box = view.findChild<SaveChannelListView *>();
        QTest::mouseClick(view.Search_SaveListButton, Qt::LeftButton);
        QVERIFY(box->isVisible());
        box->ChannelListNameLineEdit->setText(QStringLiteral("Wohnzimmer"));
        QTest::mouseClick(box->SaveChannelButton, Qt::LeftButton);
        m_folder = manager->GetChannelListPath() + QStringLiteral("2026_12_13_01_02_03_045") +
                   QDir::separator();
        QVERIFY(m_live.WaitFor("the saved channel file",
                               [&] { return QFile::exists(m_folder + CHANNEL_FILE_NAME); }));
        // The typed name is the key and the full folder path, with its separator, is the value.
        QCOMPARE(GetChnanelListDataBase()->Value(QStringLiteral("Wohnzimmer")), m_folder);
        QFile index(m_fixture->player.DataFile(QStringLiteral("Configure/ChannelListName.json")));
        QVERIFY(index.open(QIODevice::ReadOnly));
        QVERIFY(index.readAll().contains("2026_12_13_01_02_03_045"));
        QFile config(m_fixture->player.DataFile(QStringLiteral("Configure/Config.ini")));
        QVERIFY(config.open(QIODevice::ReadOnly));
        QVERIFY(config.readAll().contains("2026_12_13_01_02_03_045"));
        QCOMPARE(manager->GetCurrentChannelList(), m_folder);
        Shoot(view, QStringLiteral("live-saved"));

        QSignalSpy getStart(&view, &InitialView::GetStartSignal);
        // With the first file gone, its return can only come from the save that the start button
        // sets off; otherwise the wait would succeed at once.
        QFile::remove(m_folder + CHANNEL_FILE_NAME);
        QTest::mouseClick(view.SearchStartButton, Qt::LeftButton);
        QCOMPARE(getStart.count(), 1);
        QVERIFY(m_live.WaitFor("the channel file saved again",
                               [&] { return QFile::exists(m_folder + CHANNEL_FILE_NAME); }));
        // The second save leaves a single folder in the list path.
        QCOMPARE(QDir(manager->GetChannelListPath()).entryList(QDir::Dirs | QDir::NoDotAndDotDot),
                 QStringList({"2026_12_13_01_02_03_045"}));
    }

    // Compares what the receiver reads from the file with keys built from the demo band's own
    // description, not with the earlier search result.
    void theReceiverLoadsTheSavedListAgain() {
        std::set<Key> expected;
        for (const demomux::DemoMultiplex &mux : demomux::TheDemoBand().multiplexes) {
            for (const demomux::DemoPlp &plp : mux.plps) {
                for (const demomux::DemoService &service : plp.services) {
                    expected.insert({demomux::TheDemoBand().originalNetworkId, plp.tsId,
                                     service.serviceId, mux.frequencyKhz});
                }
            }
        }
        // A set drops duplicates, so six entries also prove that no two services of the band share
        // a key.
        QCOMPARE(expected.size(), size_t(6));
        // The list still in memory is emptied first, so that the six services counted later must
        // come from the file.
        CHANNEL_FreeServiceInfoList(SER_LIST_ORIGINAL);
        QCOMPARE(int(CHANNEL_GetServiceCount(SER_LIST_ORIGINAL)), 0);
        // The spy is set up before the command, so a quick answer is not lost. The command's
        // return value is checked at once, while the loaded list is waited for.
        QSignalSpy loaded(&m_live->Controller(), &KvController::GetService);
        const QByteArray folder = m_folder.toUtf8();
        QCOMPARE(SEARCH_SendCmd(SEARCH_CMD_LOAD_CHANNEL_LIST, folder.constData(), folder.size()),
                 1);
        QVERIFY(
            m_live.WaitFor("the list loaded by the receiver", [&] { return !loaded.isEmpty(); }));
        QCOMPARE(int(CHANNEL_GetServiceCount(SER_LIST_ORIGINAL)), 6);
        std::set<Key> keys;
        for (uint16_t index = 0; index < 6; ++index) {
            dvb_service_t service{};
            QCOMPARE(CHANNEL_GetNextServiceInfoFromList(&service, index), 0);
            // The order must match Key and the expected set: network, transport stream, service,
            // frequency.
            const ServiceKey &key = service.m_stService;
            keys.insert({key.m_dwNetId, key.m_dwTsId, key.m_dwServiceId, key.m_dwFrqn});
        }
        // The sets ignore the order of the services. A service returned twice would leave only
        // five keys and fail here.
        QVERIFY(keys == expected);
    }

    void theIdBoxShowsTheStickInformation() {
        InitialView &view = m_window->view;
        QVERIFY(
            m_live.WaitFor("the stick's information", [&] { return m_window->stickInfos > 0; }));
        view.SetMode(InitialView::kSearchRepeat);
        QVERIFY(WaitForPageSwitches());
        QCOMPARE(view.InitialStackedWidget->currentWidget(), view.SearchRepeatPage);
        // "TextLabel" is the text Qt Designer gives a new label, so this shows that the ID has
        // replaced it.
        QVERIFY(view.TavelloIdVa->text() != QStringLiteral("TextLabel"));
        QCOMPARE(view.TavelloIdVa->text().size(), 14);
        // The shown version ends in six spaces; the trimmed check after it makes sure that the
        // text is not blanks alone.
        QVERIFY(view.FirVersionVa->text().endsWith(QStringLiteral("      ")));
        QVERIFY(view.FirVersionVa->text().trimmed().size() > 0);
        Shoot(view, QStringLiteral("live-id-box"));
    }

    // Taken down in the reverse order of the setup: the window goes first, while the controller it
    // is connected to still runs, then pending page switches finish, then the receiver stops, and
    // the fixture goes last.
    void cleanupTestCase() {
        m_window.reset();
        QVERIFY(WaitForPageSwitches());
        m_live.Stop();
        m_fixture.reset();
    }
};

TAVELLO_LIVE_VIEW_TEST_MAIN(StartScreenLiveTest)

#include "start_screen_live_test.moc"
