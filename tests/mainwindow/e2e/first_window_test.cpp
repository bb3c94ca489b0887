// The program's first window on an empty account: where and how it comes
// up on a 1920x1080 screen, the stick's start as the window's controller
// reports it, and the end of the session (SIGTERM) through the program's
// own shut-down, which the harness checks for exit code 0 and no sanitizer
// report.
#include "picture_marks.h"
#include "player_harness.h"
#include "x_screen_windows.h"

#include "start/initial_view.h"

#include "runtime/event.h"

#include <QFile>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>

#include <csignal>
#include <unistd.h>

using tavello::test::PlayerHarness;

namespace {

// Upper bound only: the stick's start under the sanitizers on a loaded
// machine.
constexpr int kStickWaitMs = 120000;

} // namespace

class FirstWindowTest : public QObject {
    Q_OBJECT

private slots:
    void comesUpAtItsFirstGeometry() {
        KvPlayer &window = PlayerHarness::Window();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCOMPARE(QGuiApplication::primaryScreen()->size(), QSize(1920, 1080));
        const int T = window.TitleWidget->height();
        QCOMPARE(window.geometry(), QRect(291, 163, 1338, 753 + T));
        const QString title = QStringLiteral("Tavello TV Player (v" TAVELLO_PROJECT_VERSION ")");
        QCOMPARE(window.windowTitle(), title);
        // As the X server shows it to a window manager.
        QVERIFY(tavello::test::WindowShownTitled(title.toUtf8()));
    }

    void startScreenCoversTheVideoArea() {
        KvPlayer &window = PlayerHarness::Window();
        auto *start = window.findChild<InitialView *>();
        if (start == nullptr) {
            QSKIP("the window creates no start screen yet");
        }
        QVERIFY(QTest::qWaitForWindowExposed(start));
        const int T = window.TitleWidget->height();
        const QRect W = window.geometry();
        QCOMPARE(start->geometry(),
                 QRect(W.x() + 2, W.y() + T + 2, W.width() - 4, W.height() - T - 4));
        QCOMPARE(start->GetMode(), static_cast<int>(InitialView::kLoading));
    }

    void stickReportsInThenReady() {
        QSignalSpy stick(&PlayerHarness::Controller(), &KvController::StickPullOutSig);
        PlayerHarness::Stick().plug();
        QTRY_VERIFY_WITH_TIMEOUT(stick.size() >= 2, kStickWaitMs);
        QCOMPARE(stick.at(0).at(0).toUInt(), static_cast<unsigned int>(EVENT_STICK_IN));
        QCOMPARE(stick.at(1).at(0).toUInt(), static_cast<unsigned int>(EVENT_STICK_READY));
    }

    void screenshot() {
        const QImage shot = PlayerHarness::Screenshot(QStringLiteral("first-window.png"));
        QCOMPARE(shot.size(), QSize(1920, 1080));
        QVERIFY(!tavello::test::IsOneColour(shot, PlayerHarness::Window().geometry()));
        QVERIFY(QFile::exists(QStringLiteral(TAVELLO_TEST_ARTIFACTS "/first-window.png")));
    }

    // The end of the session closes the window; the program's shut-down
    // follows once the test functions are done.
    void closesAtTheEndOfTheSession() {
        KvPlayer &window = PlayerHarness::Window();
        QVERIFY(::kill(::getpid(), SIGTERM) == 0);
        QTRY_VERIFY(!window.isVisible());
    }
};

int main(int argc, char **argv) {
    FirstWindowTest tests;
    return tavello::test::RunPlayerScenario(argc, argv, {&tests});
}

#include "first_window_test.moc"
