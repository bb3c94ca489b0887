// The main window's start flow and update sequence: which start page the
// stick's answer leads to, the player's update check, the last online time,
// the downloads of the stick image and the player installer from a loopback
// HTTP server, the stick's installation and its result, the installer's
// elevated start (a fake launcher) and the forced updates of an earlier run.
// The window is built as the program builds it; the receiver's search task
// and the stick's upgrade task are recorded, not run.
#include "kv_player.h"
#include "loopback_host_lookup.h"
#include "stick_info_fields.h"

#include "settings/sw_updates_view.h"
#include "start/initial_view.h"
#include "start/layer.h"
#include "start/page_switch_worker.h"
#include "view_list_items.h"

#include "channel_list_index.h"
#include "event_counter.h"
#include "global_application.h"
#include "installer_launcher.h"
#include "kv_network_manager.h"
#include "kv_player_manager.h"
#include "kv_update_manager.h"
#include "loopback_http/loopback_http_server.h"
#include "payload_files.h"
#include "play_list_stores.h"
#include "player_fixture.h"
#include "saved_lists_on_disk.h"
#include "si_neighbour_standins.h"
#include "stored_file_notices.h"
#include "wait_with_events.h"
#include "window_test_support.h"

#include "runtime/sm_task.h"
#include "si/channel_list.h"
#include "si/search.h"
#include "stick/app/upgrade.h"

#include <QHostAddress>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

#include <atomic>
#include <cstring>
#include <memory>
#include <mutex>

using tavello::test::Bytes;
using tavello::test::EventCounter;
using tavello::test::ListedService;
using tavello::test::ListFileOfServices;
using tavello::test::LoopbackHttpServer;
using tavello::test::LoopbackRoute;
using tavello::test::Neighbour;
using tavello::test::PlayerFixture;
using tavello::test::Post;
using tavello::test::postsTo;
using tavello::test::StoredFileNotices;
using tavello::test::WriteBytes;

namespace {

// What the connectivity check's look-up finds.
std::atomic<bool> g_online{false};

// The stick's upgrade task: every message the window sends it.
std::mutex g_upgradeMutex;
QList<QPair<uint32_t, QByteArray>> g_upgradeMessages;

QList<QPair<uint32_t, QByteArray>> UpgradeMessages() {
    std::lock_guard<std::mutex> guard(g_upgradeMutex);
    return g_upgradeMessages;
}

QList<QByteArray> UpgradeMessages(uint32_t command) {
    QList<QByteArray> data;
    for (const auto &message : UpgradeMessages()) {
        if (message.first == command) {
            data.append(message.second);
        }
    }
    return data;
}

} // namespace

extern "C" int __wrap_SAS_UPGRADE_SendMsg(uint32_t command, const void *data, uint32_t length) {
    std::lock_guard<std::mutex> guard(g_upgradeMutex);
    g_upgradeMessages.append(
        {command, data ? QByteArray(static_cast<const char *>(data), int(length)) : QByteArray()});
    return 1;
}

namespace {

constexpr int kNetworkWaitMs = 30000;
const QString kStickKey = QStringLiteral("TV0000000042");

// The fake launcher's answer and what it was asked.
enum class LauncherAnswer { Started, Refused, NotStarted };

struct LauncherLog {
    LauncherAnswer answer = LauncherAnswer::Started;
    int starts = 0;
    QString path;
    QStringList arguments;
};

class FakeStart : public tavello::desktop::ElevatedStart {
public:
    explicit FakeStart(bool failed) : failed_(failed) {}
    bool Failed() override { return failed_; }

private:
    const bool failed_;
};

// The stick's information as the controller hands it on.
dongle_info StickInfo(const char *version, const char *chipId) {
    dongle_info info{};
    std::strncpy(info.m_acField[1], version, DONGLE_INFO_FIELD_SIZE - 1);
    std::strncpy(info.m_acField[3], chipId, DONGLE_INFO_FIELD_SIZE - 1);
    std::strncpy(info.m_acField[4], kStickKey.toLatin1().constData(), DONGLE_INFO_FIELD_SIZE - 1);
    return info;
}

// An update description naming a player and, unless stickUrl is empty, one
// firmware entry for the sub-variant "6" (chip id ff).
QByteArray Description(const QString &playerVersion, const QString &playerUrl,
                       const QString &stickUrl) {
    QString stick;
    if (!stickUrl.isEmpty()) {
        stick = QStringLiteral(" <Stick><entry product='Stick' date='2026-11-02'>\n"
                               "  <firmware version='5.2' manufactid='7' url='%1'"
                               " hardwareversion='2' variant='1' subvariant='6'"
                               " loadersequencenumber='3'/>\n"
                               " </entry></Stick>\n")
                    .arg(stickUrl);
    }
    return QStringLiteral("<?xml version='1.0' encoding='UTF-8'?>\n<update><windows>\n"
                          " <Player><entry product='Tavello TV Player' date='2026-11-01'"
                          " version='%1'><download url='%2'/></entry></Player>\n%3"
                          "</windows></update>\n")
        .arg(playerVersion, playerUrl, stick)
        .toUtf8();
}

// Until every page switch the start screen began has been made.
bool WaitForPageSwitches() {
    return QTest::qWaitFor([] { return PageSwitchWorker::LiveCount() == 0; }, kNetworkWaitMs);
}

int SearchLoads() {
    return static_cast<int>(postsTo(Neighbour::Search, SEARCH_CMD_LOAD_CHANNEL_LIST).size());
}

} // namespace

class StartAndUpdateTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<PlayerFixture> fixture_;
    std::unique_ptr<KvPlayer> window_;
    std::unique_ptr<LoopbackHttpServer> server_;
    // The bound on the stick's start reports, when a test shortens it.
    int stickReportsMs_ = 0;
    LauncherLog launcher_;
    QByteArray installer_ = Payload(300 * 1024, 1);
    QByteArray image_ = Payload(96 * 1024, 2);

    // The window, with the update description asked of updateServer, and
    // the description request of its construction ended.
    void Build(const QString &updateServer = QStringLiteral("http://127.0.0.1:9")) {
        fixture_->Init()->SetUpdateServerUrl(updateServer);
        KvPlayer::Options options = TestWindowOptions(*fixture_);
        options.resolveHost = tavello::test::LoopbackHostLookup(g_online);
        options.timings.installerCloseMs = 50;
        if (stickReportsMs_ > 0) {
            options.timings.stickReportsMs = stickReportsMs_;
        }
        window_ = std::make_unique<KvPlayer>(options);
        auto *updates = window_->findChild<KvUpdateManager *>();
        QSignalSpy succeeded(updates, &KvUpdateManager::DownloadConfigFileSucceedSig);
        QSignalSpy failed(updates, &KvUpdateManager::DownloadConfigFileErrorSig);
        window_->show();
        QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
        QVERIFY(
            QTest::qWaitFor([&] { return succeeded.size() + failed.size() > 0; }, kNetworkWaitMs));
    }

    // A server whose description names a newer player and, with a stick
    // entry, the stick image.
    void Serve(const QString &playerVersion, bool withStick, int installerStatus = 200) {
        server_ = std::make_unique<LoopbackHttpServer>();
        QVERIFY(server_->Start());
        const QString stickUrl = withStick ? server_->Url("/files/stick-6.img") : QString();
        server_->SetRoute("/x/update%20Tavello%20TV%20Player.xml",
                          LoopbackRoute::Body(Description(
                              playerVersion,
                              server_->Url("/files/Tavello%20TV%20Player%20Setup.exe"), stickUrl)));
        server_->SetRoute("/files/Tavello%20TV%20Player%20Setup.exe",
                          installerStatus == 200 ? LoopbackRoute::Body(installer_)
                                                 : LoopbackRoute::Status(installerStatus));
        server_->SetRoute("/files/stick-6.img", LoopbackRoute::Body(image_));
    }

    InitialView *startScreen() { return window_->findChild<InitialView *>(); }
    // The status layer is the first of the window's two layers.
    Layer *statusLayer() { return window_->findChildren<Layer *>().value(0); }
    // The player's download manager is made before the stick's.
    KvNetWorkManager *downloader(int index) {
        return window_->findChildren<KvNetWorkManager *>().value(index);
    }
    const QTimer *timer(const char *name) {
        for (const QTimer *timer : window_->Timers()) {
            if (timer->objectName() == QLatin1String(name)) {
                return timer;
            }
        }
        return nullptr;
    }
    // A whole list file of two services.
    static QByteArray sound() {
        const Bytes whole = ListFileOfServices({ListedService(1, "One"), ListedService(2, "Two")});
        return QByteArray(reinterpret_cast<const char *>(whole.data()),
                          static_cast<int>(whole.size()));
    }
    QString downloads() const { return fixture_->DataFile(QStringLiteral("Download/")); }

    // The stick inserted, its information and its stored software reported.
    void StickReports(const char *version = "1-2-3", const char *chipId = "ff") {
        dongle_info info = StickInfo(version, chipId);
        window_->StickCamInfoSlot(&info);
        window_->StickStoredSlot(true);
    }

    // Online, a newer player and a stick image for sub-variant 6 on the
    // server, the player's update at start chosen, and the stick (of the
    // chip id) reporting.
    void OfferBothUpdates(const char *chipId = "ff") {
        Serve(QStringLiteral("99.0.0.0"), true);
        g_online = true;
        Build(server_->Url("/x"));
        KvPlayerManager::GetInstance()->SetPlayerUpdateAtStart(true);
        window_->KvPlayerConnectInternet(true);
        window_->KvPlayerCheckUpdate(true);
        StickReports("1-2-3", chipId);
    }

private slots:
    void initTestCase() {
        SM_Init();
        tavello::desktop::SetElevatedLauncherForTests(
            [this](const QString &path, const QStringList &arguments)
                -> std::unique_ptr<tavello::desktop::ElevatedStart> {
                ++launcher_.starts;
                launcher_.path = path;
                launcher_.arguments = arguments;
                if (launcher_.answer == LauncherAnswer::NotStarted) {
                    return nullptr;
                }
                return std::make_unique<FakeStart>(launcher_.answer == LauncherAnswer::Refused);
            });
    }
    void init() {
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        g_online = false;
        fixture_ = std::make_unique<PlayerFixture>();
        fixture_->Init();
        CreatePlayListDataBases();
        CHANNEL_Init();
        CHANNEL_FreeServiceInfoList(SER_LIST_ORIGINAL);
        tavello::test::clearPosts();
        {
            std::lock_guard<std::mutex> guard(g_upgradeMutex);
            g_upgradeMessages.clear();
        }
        launcher_ = LauncherLog();
        stickReportsMs_ = 0;
    }
    void cleanup() {
        window_.reset();
        server_.reset();
        fixture_.reset();
    }
    void cleanupTestCase() { tavello::desktop::SetElevatedLauncherForTests(nullptr); }

    // First in the run: the online time is recorded by the first connected
    // report of the run only, and never while offline.
    void lastOnlineTimeOncePerRun() {
        Build();
        KvPlayerManager *manager = KvPlayerManager::GetInstance();
        window_->SetLastOfflineTimeSlot();
        QCOMPARE(manager->GetLastOfflineTime(), qint64(0));

        const qint64 before = QDateTime::currentSecsSinceEpoch();
        window_->KvPlayerConnectInternet(true);
        const qint64 written = manager->GetLastOfflineTime();
        QVERIFY(written >= before && written <= QDateTime::currentSecsSinceEpoch());

        manager->SetLastOfflineTime(5);
        window_->KvPlayerConnectInternet(false);
        window_->KvPlayerConnectInternet(true);
        QCOMPARE(manager->GetLastOfflineTime(), qint64(5));
    }

    // The page the stick's answer leads to; with a saved list the list is
    // loaded at once and the start screen leaves by itself later.
    void pageChoice_data() {
        QTest::addColumn<bool>("savedList");
        QTest::addColumn<bool>("playerUpdate");
        QTest::addColumn<bool>("connected");
        QTest::addColumn<bool>("runsLoader");
        QTest::addColumn<int>("mode");
        QTest::newRow("no update, no list") << false << false << true << false << 1;
        QTest::newRow("saved list") << true << false << true << false << 2;
        QTest::newRow("update, no list") << false << true << true << false << 3;
        QTest::newRow("update and saved list") << true << true << true << false << 4;
        QTest::newRow("offline with saved list") << true << true << false << false << 2;
        QTest::newRow("stick runs its loader") << true << false << true << true << 0;
    }
    void pageChoice() {
        QFETCH(bool, savedList);
        QFETCH(bool, playerUpdate);
        QFETCH(bool, connected);
        QFETCH(bool, runsLoader);
        QFETCH(int, mode);
        g_online = connected;
        Build();
        if (savedList) {
            window_->SaveChannelListPro();
        }
        window_->KvPlayerCheckUpdate(playerUpdate);
        window_->StickRunLoaderSlot(runsLoader);
        window_->KvPlayerConnectInternet(connected);
        QCOMPARE(startScreen()->GetMode(), 0); // the stick has not answered
        tavello::test::clearPosts();

        window_->StickUpdateAvailableSlot(false);
        QCOMPARE(startScreen()->GetMode(), mode);
        QCOMPARE(SearchLoads(), mode == 2 ? 1 : 0);
        QCOMPARE(timer("m_welcomeTimer")->isActive(), mode == 2);
        // The stick's pending flag is cleared and its reject count reset.
        KvPlayerManager *manager = KvPlayerManager::GetInstance();
        QCOMPARE(manager->GetStickUpdateAtStart(kStickKey), false);
        QCOMPARE(manager->GetDeviceRejectCount(QString()), 2);
    }

    // On the lists of an earlier run the start offers "Get started" only
    // when a list is there to load: the one in use, or else the newest
    // other whole list on disk. A list that is gone, or whose file does
    // not load as it stands, with no other on disk, leads to the channel
    // search, not to a start page over a picture that never comes. A
    // damaged file is reported once and left as it is.
    void pageChoiceOnTheListsOfAnEarlierRun_data() {
        QTest::addColumn<bool>("folder");
        QTest::addColumn<QByteArray>("listFile"); // null: none
        QTest::addColumn<QString>("other");       // another whole list's folder name
        QTest::addColumn<int>("mode");
        const QByteArray cut = sound().left(sound().size() / 2);
        QByteArray garbage(2000, '\0');
        for (int i = 0; i < garbage.size(); ++i) {
            garbage[i] = static_cast<char>((i * 7919) >> 3);
        }
        const int getStarted = InitialView::kWelcomeGetStarted;
        const int search = InitialView::kWelcomeSearch;
        const QString older = QStringLiteral("2024_01_01_08_00_00_000");
        const QString newer = QStringLiteral("2024_05_01_08_00_00_000");
        QTest::newRow("the list in use on disk") << true << sound() << QString() << getStarted;
        QTest::newRow("the list in use gone") << false << QByteArray() << QString() << search;
        QTest::newRow("its folder without a list file")
            << true << QByteArray() << QString() << search;
        QTest::newRow("its list file cut") << true << cut << QString() << search;
        QTest::newRow("its list file empty") << true << QByteArray("") << QString() << search;
        QTest::newRow("its list file garbage") << true << garbage << QString() << search;
        QTest::newRow("its list file cut, an older list whole")
            << true << cut << older << getStarted;
        QTest::newRow("its list file garbage, a newer list whole")
            << true << garbage << newer << getStarted;
    }
    void pageChoiceOnTheListsOfAnEarlierRun() {
        QFETCH(bool, folder);
        QFETCH(QByteArray, listFile);
        QFETCH(QString, other);
        QFETCH(int, mode);
        const QString list =
            fixture_->DataFile(QStringLiteral("ChannelList/2024_03_01_08_00_00_000/"));
        const QString file = list + QStringLiteral("channellist.txt");
        if (folder) {
            QVERIFY(QDir().mkpath(list));
        }
        if (!listFile.isNull()) {
            QVERIFY(fixture_->Write(file, listFile));
        }
        QByteArray index = "[{\"Home\": \"" + list.toUtf8() + "\"}";
        QString otherList;
        if (!other.isEmpty()) {
            otherList =
                fixture_->DataFile(QStringLiteral("ChannelList/") + other + QLatin1Char('/'));
            QVERIFY(QDir().mkpath(otherList));
            WriteBytes((otherList + QStringLiteral("channellist.txt")).toStdString(),
                       ListFileOfServices({ListedService(3, "Three")}));
            index += ", {\"Holiday\": \"" + otherList.toUtf8() + "\"}";
        }
        // Released first: its end would write its own index over the file.
        KvPlayerManager::ReleaseInstance();
        QVERIFY(fixture_->Write(
            fixture_->DataFile(QStringLiteral("Configure/ChannelListName.json")), index + "]"));
        QVERIFY(fixture_->Write(fixture_->DataFile(QStringLiteral("Configure/Config.ini")),
                                "[CurrentChannelListConfig]\nCurrentChannelList=" + list.toUtf8() +
                                    "\n"));
        StoredFileNotices notices;
        g_online = false;
        Build();
        window_->KvPlayerCheckUpdate(false);
        window_->StickRunLoaderSlot(false);
        window_->KvPlayerConnectInternet(false);
        tavello::test::clearPosts();
        window_->StickUpdateAvailableSlot(false);
        QCOMPARE(GetChnanelListDataBase()->Count(), qint64{other.isEmpty() ? 1 : 2});
        QCOMPARE(startScreen()->GetMode(), mode);
        // "Get started" has the list that loads loaded at once.
        const std::vector<Post> loads = postsTo(Neighbour::Search, SEARCH_CMD_LOAD_CHANNEL_LIST);
        QCOMPARE(loads.size(), size_t{mode == InitialView::kWelcomeGetStarted ? 1u : 0u});
        if (!loads.empty()) {
            const QString loaded =
                QString::fromUtf8(reinterpret_cast<const char *>(loads.front().data.data()),
                                  static_cast<int>(loads.front().data.size()));
            QCOMPARE(QDir::fromNativeSeparators(loaded), other.isEmpty() ? list : otherList);
        }
        // A file that is there but does not load.
        if (!listFile.isNull() && listFile.size() != sound().size()) {
            QCOMPARE(notices.count({"channel list " + file.toStdString() + " is damaged"}),
                     size_t{1});
            QCOMPARE(FileBytes(file), listFile);
        }
    }

    // A stick whose module is ready but which never completes its reports
    // (here: it never asks for new software, so "software stored" never
    // comes) does not keep "loading" up: after the bound the start screen
    // chooses as without an update description.
    void startGoesOnWhenTheStickNeverAsks_data() {
        QTest::addColumn<bool>("savedList");
        QTest::addColumn<int>("mode");
        QTest::newRow("no list") << false << int(InitialView::kWelcomeSearch);
        QTest::newRow("saved list") << true << int(InitialView::kWelcomeGetStarted);
    }
    void startGoesOnWhenTheStickNeverAsks() {
        QFETCH(bool, savedList);
        QFETCH(int, mode);
        g_online = false;
        stickReportsMs_ = 200;
        Build();
        if (savedList) {
            window_->SaveChannelListPro();
        }
        window_->KvPlayerConnectInternet(false);
        window_->StickPullOutOrInSlot(7u); // the module is ready
        dongle_info info = StickInfo("1-2-3", "ff");
        window_->StickCamInfoSlot(&info);
        QCOMPARE(startScreen()->GetMode(), int(InitialView::kLoading));
        const QTimer *bound = timer("m_stickReportsTimer");
        QVERIFY(bound != nullptr && bound->isActive() && bound->isSingleShot());

        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral(
                                               "missing: the software-stored report")));
        QTRY_COMPARE_WITH_TIMEOUT(startScreen()->GetMode(), mode, kNetworkWaitMs);
        // A pulled stick ends the wait.
        window_->StickPullOutOrInSlot(6u);
        QVERIFY(!bound->isActive());
    }

    // Once a page is shown a later update offers no new page; an update
    // check that restored the start state lets the next report choose again.
    void laterReportsChooseOnlyAfterARestore() {
        g_online = true;
        Build();
        window_->KvPlayerConnectInternet(true);
        window_->SaveChannelListPro();
        window_->StickUpdateAvailableSlot(false);
        QCOMPARE(startScreen()->GetMode(), 2);
        window_->KvPlayerCheckUpdate(true);
        window_->KvPlayerConnectInternet(true);
        QCOMPARE(startScreen()->GetMode(), 2);
    }
    void restoreFromTheUpdateOfferChoosesAgain() {
        g_online = true;
        Build();
        window_->KvPlayerConnectInternet(true);
        window_->KvPlayerCheckUpdate(true);
        window_->StickUpdateAvailableSlot(false);
        QCOMPARE(startScreen()->GetMode(), 3);
        // The stick comes again; meanwhile the description named no update.
        window_->KvPlayerCheckUpdate(false);
        StickReports();
        QCOMPARE(startScreen()->GetMode(), 1);
    }

    // Leaving the update state while the start screen's search runs and has
    // found nothing moves it to the failed search's page.
    void restoreDuringASearchWithoutServices() {
        Build();
        startScreen()->SetMode(InitialView::kSearching);
        StickReports();
        QCOMPARE(startScreen()->GetMode(), int(InitialView::kSearchFailed));
    }

    // The stick reports itself at every start. Reports that come just after
    // "Channel search" leave the search running: its page stays, and the
    // failed search's page is never shown. Once the stick has been pulled
    // out, that search is over and the next reports end it as above.
    void stickReportsDuringAStartedSearch() {
        Build();
        InitialView *start = startScreen();
        start->SetMode(InitialView::kWelcomeSearch);
        QVERIFY(WaitForPageSwitches());
        EventCounter failedPage(QEvent::Show);
        failedPage.WatchTree(start->SearchFailedPage);
        start->ChannelsearchButton->click();
        QCOMPARE(postsTo(Neighbour::Search, SEARCH_CMD_AUTO_LOCK).size(), size_t(1));
        StickReports();
        QVERIFY(WaitForPageSwitches());
        QCOMPARE(start->GetMode(), int(InitialView::kSearching));
        QCOMPARE(start->InitialStackedWidget->currentWidget(), start->SearchingPage);
        QCOMPARE(failedPage.count, 0);

        window_->StickPullOutOrInSlot(6);
        StickReports();
        QCOMPARE(start->GetMode(), int(InitialView::kSearchFailed));
    }

    // The software-update view learns of a player update only once the
    // start flow has handed over.
    void updateCheckReachesTheViewsAfterTheHandOver() {
        Build();
        QSignalSpy updates(window_.get(), &KvPlayer::PlayerHaveUpdateSig);
        window_->KvPlayerCheckUpdate(true);
        QCOMPARE(updates.size(), 0);
        window_->LoadCurrentChannelList();
        window_->KvPlayerCheckUpdate(true);
        QCOMPARE(updates.size(), 1);
        QCOMPARE(updates.at(0).at(3).toBool(), true);
    }

    // The stick's version text and chip id.
    void stickIdentity_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("version");
        QTest::addColumn<QString>("firmware");
        QTest::newRow("three parts") << "1-2-3"
                                     << "2-3"
                                     << "2";
        QTest::newRow("no dash") << "123"
                                 << "123"
                                 << "123";
        QTest::newRow("two parts") << "4-5"
                                   << "4-5"
                                   << "4";
    }
    void stickIdentity() {
        QFETCH(QString, text);
        QFETCH(QString, version);
        QFETCH(QString, firmware);
        QCOMPARE(SplitStickVersion(text).stickVersion, version);
        QCOMPARE(SplitStickVersion(text).firmwareVersion, firmware);
    }
    void stickSubvariant_data() {
        QTest::addColumn<QString>("chip");
        QTest::addColumn<QString>("subvariant");
        QTest::newRow("ff") << "ff"
                            << "6";
        QTest::newRow("9") << "9"
                           << "a";
        QTest::newRow("unreadable") << "zz"
                                    << "1";
        QTest::newRow("empty") << ""
                               << "1";
        QTest::newRow("64 bits") << "ffffffffffffffff"
                                 << "6";
    }
    void stickSubvariant() {
        QFETCH(QString, chip);
        QFETCH(QString, subvariant);
        QCOMPARE(StickSubvariantOfChip(chip), subvariant);
    }

    // Both updates: the stick image and then the installer are fetched,
    // progress weighs them 5 to 95, the image goes to the stick (not the
    // installer to the launcher), the stick's installation runs to 196, and
    // its success hands the installer to the launcher with the installer's
    // arguments. Started: the window closes in order after the wait;
    // refused or not started: the failure page, and the program runs on.
    void bothUpdatesEndInTheInstaller_data() {
        QTest::addColumn<int>("answer");
        QTest::newRow("started") << int(LauncherAnswer::Started);
        QTest::newRow("refused") << int(LauncherAnswer::Refused);
        QTest::newRow("not started") << int(LauncherAnswer::NotStarted);
    }
    void bothUpdatesEndInTheInstaller() {
        QFETCH(int, answer);
        launcher_.answer = static_cast<LauncherAnswer>(answer);
        OfferBothUpdates();
        QCOMPARE(UpgradeMessages(SAS_UPGRADE_CMD_NOTIFY_NEW_SW_PARAM),
                 QList<QByteArray>({"7#2#1#0#3"}));
        window_->StickUpdateAvailableSlot(true);
        QCOMPARE(startScreen()->GetMode(), 3);

        emit startScreen()->UpdateSinal();
        QCOMPARE(statusLayer()->GetMode(), int(Layer::kUpdating));
        QVERIFY(statusLayer()->isVisible());
        const QByteArray imagePath = (downloads() + QStringLiteral("stick-6.img")).toUtf8();
        QTRY_VERIFY_WITH_TIMEOUT(
            UpgradeMessages(SAS_UPGRADE_CMD_FINISH_TO_DOWNLOAD_NEW_SW).size() == 1, kNetworkWaitMs);
        QCOMPARE(UpgradeMessages(SAS_UPGRADE_CMD_FINISH_TO_DOWNLOAD_NEW_SW).at(0), imagePath);
        QCOMPARE(launcher_.starts, 0);
        QVERIFY(FileBytes(QString::fromUtf8(imagePath)) == image_);
        const QString installerPath = downloads() + QStringLiteral("Tavello TV Player Setup.exe");
        QVERIFY(FileBytes(installerPath) == installer_);
        QVERIFY(timer("m_stickUpdateTimer")->isActive());
        QCOMPARE(window_->updateStateLabel->text(), QStringLiteral("UPDATE IN PROGRESS..."));

        emit downloader(1)->DownLoadProgress(40);
        emit downloader(0)->DownLoadProgress(10);
        QCOMPARE(window_->DownloadProgress->text(), QStringLiteral("11"));

        for (int i = 0; i < 40; ++i) {
            window_->StickUpdatingPro();
        }
        QCOMPARE(window_->StickUpdateProgress(), 196);

        QSignalSpy stickUpdates(window_.get(), &KvPlayer::StickHaveUpdateSig);
        window_->StickUpgradeStatusSlot(true, nullptr);
        QCOMPARE(stickUpdates.size(), 1);
        QCOMPARE(stickUpdates.at(0).at(1).toString(), QStringLiteral("5.2"));
        QCOMPARE(launcher_.starts, 1);
        QCOMPARE(launcher_.path, installerPath);
        QCOMPARE(launcher_.arguments,
                 QStringList({"/SILENT", "/NOCANCEL", "/FORCECLOSEAPPLICATIONS",
                              "/CLOSEAPPLICATIONS", "/RESTARTAPPLICATIONS"}));

        KvPlayerManager *manager = KvPlayerManager::GetInstance();
        if (launcher_.answer == LauncherAnswer::Started) {
            QVERIFY(window_->isVisible()); // not before the wait
            QTRY_VERIFY(!window_->isVisible());
            QCOMPARE(manager->GetPlayerUpdateAtStart(), false);
            QCOMPARE(manager->GetPlayerRejectCount(), 2);
            // The window's own close saved the current index.
            QVERIFY(
                Settings::settings()->contains(QStringLiteral("KvPlayer/CurrentPlayListIndex")));
        } else {
            QTRY_COMPARE(window_->setUpStack->currentWidget(), window_->update4);
            QCOMPARE(window_->descriptionlabel_16->text(),
                     QStringLiteral("The installer could not be started."));
            QCOMPARE(statusLayer()->GetMode(), int(Layer::kUpdateFail));
            QVERIFY(!statusLayer()->updateButton->isHidden());
            QVERIFY(tavello::test::SettleThreadsAndEvents(
                "the installer's failure", std::chrono::milliseconds(kNetworkWaitMs)));
            QVERIFY(window_->isVisible());
            QCOMPARE(manager->GetPlayerUpdateAtStart(), true);
        }
    }

    // A stick whose sub-variant (a, chip id 9) has no firmware entry in the
    // description: the failure page names that, and nothing is fetched.
    void stickWithoutFirmwareEntry() {
        OfferBothUpdates("9");
        const int requests = server_->Requests().size();
        window_->StickUpdateAvailableSlot(true);
        emit startScreen()->UpdateSinal();
        QCOMPARE(statusLayer()->GetMode(), int(Layer::kUpdateFail));
        QCOMPARE(window_->setUpStack->currentWidget(), window_->update4);
        QCOMPARE(
            window_->descriptionlabel_16->text(),
            QStringLiteral("The update server offers no software for this stick (variant A)."));
        QVERIFY(!downloader(0)->IsDownloading());
        QVERIFY(!downloader(1)->IsDownloading());
        QCOMPARE(server_->Requests().size(), requests);
    }

    // Player only: the reported progress is shown as it is; a failed
    // download shows its text once (a second report changes nothing), and
    // Retry starts the download again.
    void downloadErrorAndRetry() {
        Serve(QStringLiteral("99.0.0.0"), false, 404);
        Build(server_->Url("/x"));
        window_->KvPlayerCheckUpdate(true);
        window_->KvPlayerConnectInternet(false);
        window_->StickUpdateAvailableSlot(false);
        emit startScreen()->UpdateSinal();
        QTRY_COMPARE_WITH_TIMEOUT(statusLayer()->GetMode(), int(Layer::kUpdateFail),
                                  kNetworkWaitMs);
        QCOMPARE(window_->setUpStack->currentWidget(), window_->update4);
        QCOMPARE(window_->descriptionlabel_16->text(), QStringLiteral("Internet abnormal"));
        QVERIFY(!statusLayer()->updateButton->isHidden());
        window_->DownLoadErrorSlot(QStringLiteral("another report"));
        QCOMPARE(window_->descriptionlabel_16->text(), QStringLiteral("Internet abnormal"));

        emit downloader(0)->DownLoadProgress(37);
        QCOMPARE(window_->DownloadProgress->text(), QStringLiteral("37"));

        const int requests = server_->Requests().size();
        window_->retryButton_2->click();
        QCOMPARE(window_->setUpStack->currentWidget(), window_->update2);
        QTRY_VERIFY_WITH_TIMEOUT(server_->Requests().size() > requests, kNetworkWaitMs);
        QTRY_COMPARE_WITH_TIMEOUT(window_->setUpStack->currentWidget(), window_->update4,
                                  kNetworkWaitMs);
    }

    // Every failed installation shows its own code.
    void stickFailureShowsEachCode() {
        Build();
        window_->ShowlayerView();
        const char first[] = {0x00, 0x00, 0x01, 0x0A};
        window_->StickUpgradeStatusSlot(false, first);
        QVERIFY(window_->descriptionlabel_18->text().endsWith(QStringLiteral("Error code  0x10a")));
        QCOMPARE(window_->setUpStack->currentWidget(), window_->update6);
        QCOMPARE(statusLayer()->GetMode(), int(Layer::kUpdateFail));
        QVERIFY(statusLayer()->updateButton->isHidden());
        const char second[] = {0x00, 0x00, 0x00, 0x01};
        window_->StickUpgradeStatusSlot(false, second);
        QVERIFY(window_->descriptionlabel_18->text().endsWith(QStringLiteral("Error code  0x1")));
    }

    // A stick update pending from an earlier run, while the description is
    // not known: the updating page, a new request, and the stick's own
    // parameters with the sub-variant once the description arrives. A
    // description request still running when the wait starts is aborted
    // first; its failure does not end the wait.
    void forcedStickUpdateSendsTheSubvariant_data() {
        QTest::addColumn<bool>("requestRunning");
        QTest::newRow("no request running") << false;
        QTest::newRow("a request running") << true;
    }
    void forcedStickUpdateSendsTheSubvariant() {
        QFETCH(bool, requestRunning);
        Serve(QStringLiteral("0.0.0.1"), true);
        const QByteArray target = "/x/update%20Tavello%20TV%20Player.xml";
        const LoopbackRoute description = server_->RouteFor(target);
        server_->SetRoute(target, LoopbackRoute::Status(500));
        KvPlayerManager::GetInstance()->SetStickUpdateAtStart(kStickKey, true);
        Build(server_->Url("/x"));
        if (requestRunning) {
            LoopbackRoute stalled = description;
            stalled.stallAfterHeaders = true;
            server_->SetRoute(target, stalled);
            window_->KvPlayerConnectInternet(true); // fetches again; the answer stalls
            QTRY_COMPARE(server_->Requests().count(target), 2);
        }
        server_->SetRoute(target, description);
        StickReports();
        QCOMPARE(statusLayer()->GetMode(), int(Layer::kUpdating));
        QTRY_COMPARE_WITH_TIMEOUT(UpgradeMessages(SAS_UPGRADE_CMD_NOTIFY_NEW_SW_PARAM),
                                  QList<QByteArray>({"7#2#1#6#3"}), kNetworkWaitMs);
        // The stick answers: the image is fetched at once, without an offer.
        window_->StickUpdateAvailableSlot(true);
        QTRY_VERIFY_WITH_TIMEOUT(
            UpgradeMessages(SAS_UPGRADE_CMD_FINISH_TO_DOWNLOAD_NEW_SW).size() == 1, kNetworkWaitMs);
        QCOMPARE(startScreen()->GetMode(), 0);
    }

    // A player update pending from an earlier run waits for the
    // description: with a newer player it downloads at once and the pending
    // flag stays until the installer has started; without one the pending
    // flag is cleared and the update state left; when the description
    // cannot be fetched the wait ends and the layer stays.
    void forcedPlayerUpdate_data() {
        QTest::addColumn<QString>("served");
        QTest::newRow("newer player") << "99.0.0.0";
        QTest::newRow("no newer player") << "0.0.0.1";
        QTest::newRow("description fails") << "";
    }
    void forcedPlayerUpdate() {
        QFETCH(QString, served);
        Serve(served, false);
        if (served.isEmpty()) {
            server_->SetRoute("/x/update%20Tavello%20TV%20Player.xml", LoopbackRoute::Status(500));
        }
        // The installer's pieces after the first wait for the test: on a
        // busy machine the whole download and the installer's start could
        // otherwise be over before the test sees the request.
        LoopbackRoute heldInstaller = LoopbackRoute::Body(installer_);
        heldInstaller.trickleBytes = 16 * 1024;
        heldInstaller.holdPieces = true;
        server_->SetRoute("/files/Tavello%20TV%20Player%20Setup.exe", heldInstaller);
        KvPlayerManager::GetInstance()->SetPlayerUpdateAtStart(true);
        Build(server_->Url("/x"));
        auto *updates = window_->findChild<KvUpdateManager *>();
        QSignalSpy ended(updates, &KvUpdateManager::DownloadConfigFileSucceedSig);
        QSignalSpy failed(updates, &KvUpdateManager::DownloadConfigFileErrorSig);
        StickReports();
        QCOMPARE(statusLayer()->GetMode(), int(Layer::kUpdating));
        QVERIFY(statusLayer()->isVisible());
        QVERIFY(QTest::qWaitFor([&] { return ended.size() + failed.size() > 0; }, kNetworkWaitMs));
        KvPlayerManager *manager = KvPlayerManager::GetInstance();
        if (served == QStringLiteral("99.0.0.0")) {
            QTRY_VERIFY_WITH_TIMEOUT(
                server_->Requests().contains("/files/Tavello%20TV%20Player%20Setup.exe"),
                kNetworkWaitMs);
            QCOMPARE(manager->GetPlayerUpdateAtStart(), true);
            QCOMPARE(launcher_.starts, 0);
            server_->ReleasePieces(installer_.size());
            QTRY_COMPARE_WITH_TIMEOUT(launcher_.starts, 1, kNetworkWaitMs);
            QTRY_COMPARE_WITH_TIMEOUT(manager->GetPlayerUpdateAtStart(), false, kNetworkWaitMs);
        } else if (served.isEmpty()) {
            QCOMPARE(manager->GetPlayerUpdateAtStart(), true);
            // The wait is over: a description arriving later starts nothing.
            window_->DownLoadConfigSucceed();
            QVERIFY(tavello::test::SettleThreadsAndEvents(
                "the late description", std::chrono::milliseconds(kNetworkWaitMs)));
            QVERIFY(!server_->Requests().contains("/files/Tavello%20TV%20Player%20Setup.exe"));
            QVERIFY(statusLayer()->isVisible());
            QCOMPARE(statusLayer()->GetMode(), int(Layer::kUpdating));
        } else {
            QCOMPARE(manager->GetPlayerUpdateAtStart(), false);
            QTRY_VERIFY(!statusLayer()->isVisible());
        }
    }

    // The start screen leaves a moment after HideInitialView; shown again
    // before that, it stays up.
    void startScreenShownAgainBeforeItLeftStaysUp() {
        Build();
        QVERIFY(QMetaObject::invokeMethod(window_.get(), "ShowInitialView"));
        QVERIFY(QMetaObject::invokeMethod(window_.get(), "HideInitialView"));
        QVERIFY(QMetaObject::invokeMethod(window_.get(), "ShowInitialView"));
        // A timer of the same interval started later times out later.
        bool hideWasDue = false;
        QTimer::singleShot(MainWindowTimings().startScreenHideMs, [&] { hideWasDue = true; });
        QTRY_VERIFY(hideWasDue);
        QVERIFY(startScreen()->isVisible());

        QVERIFY(QMetaObject::invokeMethod(window_.get(), "HideInitialView"));
        QTRY_VERIFY(!startScreen()->isVisible());
    }
};

int main(int argc, char **argv) {
    GlobalApplication application(argc, argv);
    RegisterViewListItems();
    StartAndUpdateTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "start_and_update_test.moc"
