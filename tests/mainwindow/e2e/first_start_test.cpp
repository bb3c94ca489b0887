// A new user's first start on an empty account, and the start after it.
// The update server on 127.0.0.1 (HTTPS, the test authority trusted) names
// no newer player and, for the virtual stick's model, the software the stick
// already runs; the stick asks for a new version and is told there is none.
// First run: the loading page, the welcome page once the stick has answered,
// the first channel search over the demo band, its result page, and "Get
// started" to a playing picture. Second run: the welcome page with the saved
// list, loaded at once; "Get started" shows the picture. Built a second time
// with FIRST_START_OFFLINE: the update server's port is refused and the
// connectivity check finds nothing, and the same two runs pass.
#include "picture_marks.h"
#include "player_harness.h"
#include "update_server.h"
#include "wait_with_events.h"

#include "overlays/player/video_render_view.h"
#include "start/initial_view.h"

#include "loopback_http/loopback_http_server.h"
#include "play_list_mutex.h"
#include "play_list_stores.h"

#include <QDir>
#include <QFile>
#include <QTest>

#include <memory>
#include <string>

using tavello::test::LoopbackHttpServer;
using tavello::test::PlayerHarness;

namespace {

#ifdef FIRST_START_OFFLINE
constexpr bool kOnline = false;
#else
constexpr bool kOnline = true;
#endif

// Upper bounds only, for the sanitizer build on a loaded machine.
constexpr int kStickWaitMs = 180000;
constexpr int kScanWaitMs = 600000;
constexpr int kPictureWaitMs = 180000;

// The demo band's stick: stick type "0041 0001 0002 0003 01 0004"
// (hardware 1, variant 2, manufacturer 3), software "V1.2-105" (sequence
// 105), chip id 0001E240 (sub-variant 7).
QByteArray Description(const LoopbackHttpServer &server) {
    return QStringLiteral("<?xml version='1.0' encoding='UTF-8'?>\n<update><windows>\n"
                          " <Player><entry product='Tavello TV Player' date='2020-01-01'"
                          " version='0.0.0.1'><download url='%1'/></entry></Player>\n"
                          " <Stick><entry product='Stick' date='2020-01-01'>\n"
                          "  <firmware version='1.2-105' manufactid='3' url='%2'"
                          " hardwareversion='1' variant='2' subvariant='7'"
                          " loadersequencenumber='105'/>\n"
                          " </entry></Stick>\n</windows></update>\n")
        .arg(server.Url("/files/setup.exe"), server.Url("/files/stick-7.img"))
        .toUtf8();
}

std::unique_ptr<LoopbackHttpServer> g_server;

// Online: the update server and the connectivity, and the description
// fetched again once the connection is found. In both variants the stick
// has an image to offer, so that it asks for a new version.
void PrepareRun() {
    if (kOnline) {
        g_server = tavello::test::StartUpdateServer();
        QVERIFY(g_server != nullptr);
        QVERIFY(tavello::test::ServeDescriptionOnline(*g_server, Description(*g_server)));
    }
    const QString image = QDir::temp().filePath(QStringLiteral("stick-image.bin"));
    QFile file(image);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(4096, '\x5a'));
    file.close();
    PlayerHarness::StickApp().offerUpgrade({image.toStdString(), 4096, 2});
}

InitialView &StartScreen() {
    return *PlayerHarness::Window().findChild<InitialView *>();
}

// The page's button is shown once the page switch has run.
bool WaitForPage(int mode, QWidget *pageButton, int timeoutMs) {
    return tavello::test::WaitWithEvents(
        "the start screen's page " + std::to_string(mode) + " with its button shown",
        [&] { return StartScreen().GetMode() == mode && pageButton->isVisible(); },
        std::chrono::milliseconds(timeoutMs));
}

// The render view has drawn a frame: until the first one it paints nothing
// over the window's background, one colour.
bool ShowsPicture() {
    auto *view = PlayerHarness::Window().findChild<VideoRenderView *>();
    if (view == nullptr || !view->isVisible()) {
        return false;
    }
    const QImage drawn = view->grab().toImage();
    return !tavello::test::IsOneColour(drawn, drawn.rect());
}

int CurrentListCount() {
    PlayListLock lock;
    return GetCurrentPlayListDataBase()->GetCount();
}

QString Shot(const char *name) {
    return QLatin1String(kOnline ? "first-start/" : "first-start-offline/") + QLatin1String(name);
}

} // namespace

class FirstRun : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        QVERIFY(QTest::qWaitForWindowExposed(&PlayerHarness::Window()));
        PrepareRun();
    }

    void loadingPageUntilTheStickAnswers() {
        QVERIFY(QTest::qWaitForWindowExposed(&StartScreen()));
        QCOMPARE(StartScreen().GetMode(), int(InitialView::kLoading));
        PlayerHarness::Screenshot(Shot("first-1-loading.png"));
    }

    void welcomePageOnceTheStickAnswered() {
        PlayerHarness::Stick().plug();
        QVERIFY(WaitForPage(InitialView::kWelcomeSearch, StartScreen().ChannelsearchButton,
                            kStickWaitMs));
        PlayerHarness::Screenshot(Shot("first-2-welcome.png"));
    }

    void channelSearchFindsTheDemoBand() {
        QVERIFY(PlayerHarness::ClickButton(StartScreen(), "ChannelsearchButton"));
        QVERIFY(
            WaitForPage(InitialView::kSearchSucceed, StartScreen().SearchStartButton, kScanWaitMs));
        PlayerHarness::Screenshot(Shot("first-3-result.png"));
    }

    void getStartedPlaysAPicture() {
        QVERIFY(PlayerHarness::ClickButton(StartScreen(), "SearchStartButton"));
        QTRY_VERIFY(!StartScreen().isVisible());
        QVERIFY(CurrentListCount() > 0);
        const bool shown = QTest::qWaitFor(ShowsPicture, kPictureWaitMs);
        PlayerHarness::Screenshot(Shot("first-4-playing.png"));
        QVERIFY(shown);
    }

    void cleanupTestCase() { g_server.reset(); }
};

class SecondRun : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        QVERIFY(QTest::qWaitForWindowExposed(&PlayerHarness::Window()));
        PrepareRun();
    }

    void savedListIsLoadedAtOnce() {
        PlayerHarness::Stick().plug();
        QVERIFY(WaitForPage(InitialView::kWelcomeGetStarted, StartScreen().welcomeStartButton,
                            kStickWaitMs));
        QTRY_VERIFY_WITH_TIMEOUT(CurrentListCount() > 0, kStickWaitMs);
        PlayerHarness::Screenshot(Shot("second-1-welcome.png"));
    }

    // "Get started" is usable once the tuner reports the signal locked.
    void getStartedShowsThePicture() {
        QTRY_VERIFY_WITH_TIMEOUT(StartScreen().welcomeStartButton->isEnabled(), kPictureWaitMs);
        QVERIFY(PlayerHarness::ClickButton(StartScreen(), "welcomeStartButton"));
        QTRY_VERIFY(!StartScreen().isVisible());
        const bool shown = QTest::qWaitFor(ShowsPicture, kPictureWaitMs);
        PlayerHarness::Screenshot(Shot("second-2-playing.png"));
        QVERIFY(shown);
    }

    void cleanupTestCase() { g_server.reset(); }
};

int main(int argc, char **argv) {
    FirstRun first;
    SecondRun second;
    return tavello::test::RunPlayerScenario(argc, argv, {&first, &second},
                                            tavello::test::TimingsWaitingForGetStarted());
}

#include "first_start_test.moc"
