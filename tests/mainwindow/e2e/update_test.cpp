// Updates as a user meets them. The update server on 127.0.0.1 (HTTPS, the
// test authority trusted) names a newer player and a newer stick software
// for the virtual stick's model; the stick asks for a new version and is
// offered the served image. Each run is one start of the program in the same
// account:
//   0. the update offer, the downloads of both files into "Download/", the
//      image handed to the stick and checked block by block by its loader,
//      then the installer to the (fake) launcher, and the window closes by
//      itself after the wait;
//   1. what run 0 left: the settings file and the pending flag cleared; then
//      a stick-only update to its done page with the bar full;
//   2. a stick-only update whose served image is one byte off: the loader's
//      failure 1 on the failure page without Update button;
//   3. the installer route answering 404: the failure page with its Update
//      button;
//   4. the launcher failing: the failure page, and the program runs on.
#include "player_harness.h"
#include "update_server.h"
#include "wait_with_events.h"

#include "start/initial_view.h"
#include "start/layer.h"
#include "start/page_switch_worker.h"

#include "installer_launcher.h"
#include "kv_player_manager.h"
#include "loopback_http/loopback_http_server.h"

#include <QDir>
#include <QFile>
#include <QTest>

#include <memory>

using tavello::test::LoopbackHttpServer;
using tavello::test::LoopbackRoute;
using tavello::test::PlayerHarness;

namespace {

// Upper bounds only, for the sanitizer build on a loaded machine.
constexpr int kStickWaitMs = 180000;
constexpr int kUpdateWaitMs = 300000;

const char *const kInstallerRoute = "/files/Tavello%20TV%20Player%20Setup.exe";
const char *const kImageRoute = "/files/stick-7.img";

QByteArray Bytes(int size, int seed) {
    QByteArray bytes(size, '\0');
    for (int i = 0; i < size; ++i) {
        bytes[i] = static_cast<char>((i * 31 + seed * 7) & 0xff);
    }
    return bytes;
}

const QByteArray kInstaller = Bytes(200 * 1024, 1);
const QByteArray kImage = Bytes(16 * 1024, 2);

// The demo band's stick runs sequence 105 of hardware 1, variant 2,
// manufacturer 3 (chip id sub-variant 7); the served software is 106.
QByteArray Description(const LoopbackHttpServer &server, const QString &playerVersion) {
    return QStringLiteral("<?xml version='1.0' encoding='UTF-8'?>\n<update><windows>\n"
                          " <Player><entry product='Tavello TV Player' date='2026-12-01'"
                          " version='%1'><download url='%2'/></entry></Player>\n"
                          " <Stick><entry product='Stick' date='2026-12-02'>\n"
                          "  <firmware version='1.2-106' manufactid='3' url='%3'"
                          " hardwareversion='1' variant='2' subvariant='7'"
                          " loadersequencenumber='106'/>\n"
                          " </entry></Stick>\n</windows></update>\n")
        .arg(playerVersion, server.Url(QLatin1String(kInstallerRoute)),
             server.Url(QLatin1String(kImageRoute)))
        .toUtf8();
}

// What the fake launcher was asked, and its answer.
bool g_launcherFails = false;
int g_launches = 0;
QString g_launchedPath;
QStringList g_launchedArguments;

class FakeStart : public tavello::desktop::ElevatedStart {
public:
    bool Failed() override { return g_launcherFails; }
};

std::unique_ptr<LoopbackHttpServer> g_server;

// The server, the description fetched once the run is online, the stick
// offered the image it will check (expected) and plugged in.
void StartUpdateRun(const QString &playerVersion, const QByteArray &served, int installerStatus,
                    bool launcherFails) {
    g_launcherFails = launcherFails;
    tavello::desktop::SetElevatedLauncherForTests(
        [](const QString &path,
           const QStringList &arguments) -> std::unique_ptr<tavello::desktop::ElevatedStart> {
            ++g_launches;
            g_launchedPath = path;
            g_launchedArguments = arguments;
            return std::make_unique<FakeStart>();
        });
    g_server = tavello::test::StartUpdateServer();
    QVERIFY(g_server != nullptr);
    g_server->SetRoute(kInstallerRoute, installerStatus == 200
                                            ? LoopbackRoute::Body(kInstaller)
                                            : LoopbackRoute::Status(installerStatus));
    g_server->SetRoute(kImageRoute, LoopbackRoute::Body(served));
    QVERIFY(
        tavello::test::ServeDescriptionOnline(*g_server, Description(*g_server, playerVersion)));

    const QString expected = QDir::temp().filePath(QStringLiteral("expected-image.bin"));
    QFile file(expected);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(kImage);
    file.close();
    PlayerHarness::StickApp().offerUpgrade({expected.toStdString(), 4096, 2});
    PlayerHarness::Stick().plug();
}

InitialView &StartScreen() {
    return *PlayerHarness::Window().findChild<InitialView *>();
}

// The status layer is the first of the window's two layers.
Layer &StatusLayer() {
    return *PlayerHarness::Window().findChildren<Layer *>().value(0);
}

// The start screen's update offer (no saved list: page 3), accepted.
void AcceptTheOffer() {
    QVERIFY(QTest::qWaitFor(
        [] {
            return StartScreen().GetMode() == InitialView::kFirstUpdate &&
                   StartScreen().firstUpdateButton->isVisible();
        },
        kStickWaitMs));
    QVERIFY(PlayerHarness::ClickButton(StartScreen(), "firstUpdateButton"));
    QCOMPARE(StatusLayer().GetMode(), int(Layer::kUpdating));
}

QByteArray Downloaded(const QString &name) {
    QFile file(PlayerHarness::DataFolder() + QStringLiteral("Download/") + name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The status layer's failure page, with the form's download or stick
// failure page behind it.
bool WaitForFailurePage() {
    return QTest::qWaitFor(
        [] {
            KvPlayer &window = PlayerHarness::Window();
            QWidget *page = window.setUpStack->currentWidget();
            return StatusLayer().GetMode() == Layer::kUpdateFail &&
                   (page == window.update4 || page == window.update6);
        },
        kUpdateWaitMs);
}

} // namespace

class BothUpdatesRun : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        QVERIFY(QTest::qWaitForWindowExposed(&PlayerHarness::Window()));
        StartUpdateRun(QStringLiteral("99.0.0.0"), kImage, 200, false);
    }

    void offerAcceptedDownloadsBoth() {
        AcceptTheOffer();
        QVERIFY(tavello::test::WaitWithEvents(
            "the updating page drawn",
            [] { return StatusLayer().isVisible() && PageSwitchWorker::LiveCount() == 0; },
            std::chrono::milliseconds(kUpdateWaitMs)));
        PlayerHarness::Screenshot(QStringLiteral("update-1-progress.png"));
        QVERIFY(QTest::qWaitFor(
            [] {
                return Downloaded(QStringLiteral("stick-7.img")) == kImage &&
                       Downloaded(QStringLiteral("Tavello TV Player Setup.exe")) == kInstaller;
            },
            kUpdateWaitMs));
    }

    void stickLoaderChecksTheImage() {
        QVERIFY(QTest::qWaitFor(
            [] { return PlayerHarness::StickApp().loaderReport().endCommand.has_value(); },
            kUpdateWaitMs));
        const tavello::vstick::LoaderReport report = PlayerHarness::StickApp().loaderReport();
        QCOMPARE(int(*report.endCommand), 12);
        QVERIFY(report.blocksMatched >= 4);
    }

    void installerStartsAndTheWindowCloses() {
        KvPlayer &window = PlayerHarness::Window();
        QVERIFY(QTest::qWaitFor([] { return g_launches == 1; }, kUpdateWaitMs));
        QCOMPARE(g_launchedPath, PlayerHarness::DataFolder() +
                                     QStringLiteral("Download/Tavello TV Player Setup.exe"));
        QCOMPARE(g_launchedArguments,
                 QStringList({"/SILENT", "/NOCANCEL", "/FORCECLOSEAPPLICATIONS",
                              "/CLOSEAPPLICATIONS", "/RESTARTAPPLICATIONS"}));
        QTRY_VERIFY_WITH_TIMEOUT(!window.isVisible(), 30000);
    }

    void cleanupTestCase() { g_server.reset(); }
};

class StickOnlyRun : public QObject {
    Q_OBJECT

private slots:
    // What the update's close left behind.
    void theClosedRunSavedItsSettings() {
        QVERIFY(
            QFile::exists(PlayerHarness::DataFolder() + QStringLiteral("Configure/Config.ini")));
        QCOMPARE(KvPlayerManager::GetInstance()->GetPlayerUpdateAtStart(), false);
        QCOMPARE(KvPlayerManager::GetInstance()->GetPlayerRejectCount(), 2);
    }

    // Without a newer player the stick's success ends the update: the bar
    // full and the done page.
    void stickUpdateDone() {
        StartUpdateRun(QStringLiteral("0.0.0.1"), kImage, 200, false);
        AcceptTheOffer();
        QVERIFY(QTest::qWaitFor([] { return StatusLayer().GetMode() == Layer::kUpdateOk; },
                                kUpdateWaitMs));
        QCOMPARE(StatusLayer().updateProgress->value(), 200);
        QCOMPARE(int(*PlayerHarness::StickApp().loaderReport().endCommand), 12);
        QCOMPARE(g_launches, 0);
        PlayerHarness::Screenshot(QStringLiteral("update-2-stick-done.png"));
    }

    void cleanupTestCase() { g_server.reset(); }
};

class StickFailureRun : public QObject {
    Q_OBJECT

private slots:
    void imageOneByteOffFailsInTheLoader() {
        QByteArray served = kImage;
        served[5000] = static_cast<char>(served[5000] ^ 0x01);
        StartUpdateRun(QStringLiteral("0.0.0.1"), served, 200, false);
        AcceptTheOffer();
        QVERIFY(WaitForFailurePage());
        KvPlayer &window = PlayerHarness::Window();
        QCOMPARE(window.setUpStack->currentWidget(), window.update6);
        QVERIFY(window.descriptionlabel_18->text().endsWith(QStringLiteral("Error code  0x1")));
        QVERIFY(StatusLayer().updateButton->isHidden());
        QCOMPARE(PlayerHarness::StickApp().loaderReport().failureCode, 1u);
        PlayerHarness::Screenshot(QStringLiteral("update-3-stick-failed.png"));
    }

    void cleanupTestCase() { g_server.reset(); }
};

class InstallerMissingRun : public QObject {
    Q_OBJECT

private slots:
    void installerRouteAnswers404() {
        StartUpdateRun(QStringLiteral("99.0.0.0"), kImage, 404, false);
        AcceptTheOffer();
        QVERIFY(WaitForFailurePage());
        KvPlayer &window = PlayerHarness::Window();
        QCOMPARE(window.setUpStack->currentWidget(), window.update4);
        QCOMPARE(window.descriptionlabel_16->text(), QStringLiteral("Internet abnormal"));
        QVERIFY(!StatusLayer().updateButton->isHidden());
        QCOMPARE(g_launches, 0);
    }

    void cleanupTestCase() { g_server.reset(); }
};

class LauncherFailsRun : public QObject {
    Q_OBJECT

private slots:
    void refusedInstallerLeavesTheProgramRunning() {
        StartUpdateRun(QStringLiteral("99.0.0.0"), kImage, 200, true);
        AcceptTheOffer();
        QVERIFY(WaitForFailurePage());
        KvPlayer &window = PlayerHarness::Window();
        QCOMPARE(g_launches, 1);
        QCOMPARE(window.setUpStack->currentWidget(), window.update4);
        QCOMPARE(window.descriptionlabel_16->text(),
                 QStringLiteral("The installer could not be started."));
        // Had the failure closed the program, that would have been handled
        // by now.
        QVERIFY(tavello::test::SettleThreadsAndEvents("the installer's failure",
                                                      std::chrono::milliseconds(kUpdateWaitMs)));
        QVERIFY(window.isVisible());
        PlayerHarness::Screenshot(QStringLiteral("update-4-installer-failed.png"));
    }

    void cleanupTestCase() { g_server.reset(); }
};

int main(int argc, char **argv) {
    BothUpdatesRun both;
    StickOnlyRun stickOnly;
    StickFailureRun stickFailure;
    InstallerMissingRun installerMissing;
    LauncherFailsRun launcherFails;
    // The stick's progress and the close after the installer's start, faster.
    MainWindowTimings timings;
    timings.stickUpdateMs = 500;
    timings.installerCloseMs = 200;
    return tavello::test::RunPlayerScenario(
        argc, argv, {&both, &stickOnly, &stickFailure, &installerMissing, &launcherFails}, timings);
}

#include "update_test.moc"
