// The see-through parts of the overlays over a playing picture, read from
// the X screen's pixels: first on a screen without a compositing manager
// (the X server then shows a translucent window's transparent pixels as
// black), then after a restart with one (xcompmgr) running. In both, the
// main menu's drop-shadow strip leaves the settings menu beside it in view,
// teletext's transparent mode shows the picture around its characters, and
// the start screen's "Get started" page, as a start with the saved list
// shows it, shows the picture around its texts. The runs: the first start
// (scan, saved list, playback), a restart on the plain screen for its "Get
// started" page, and a restart with the compositing manager.
#include "player_harness.h"
#include "see_through_shape.h"

#include "overlays/captions/kv_teletext_view.h"
#include "overlays/captions/kv_teletext_viewport.h"
#include "overlays/player/main_menu.h"
#include "overlays/player/media_info_view.h"
#include "settings/setting_view.h"
#include "start/initial_view.h"

#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>

#include <memory>

using tavello::test::PlayerHarness;

namespace {

// Long enough for any step on a loaded machine; the checks end as soon as
// what they wait for is on screen.
constexpr int kShownWithinMs = 60000;

// The share of the area's pixels on the screen that are pure black.
double BlackShare(const QImage &screen, const QRect &area) {
    const QRect inside = area & screen.rect();
    if (inside.isEmpty()) {
        return 1.0;
    }
    int black = 0;
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x) {
            black += (screen.pixel(x, y) & 0xFFFFFFu) == 0 ? 1 : 0;
        }
    }
    return static_cast<double>(black) / (inside.width() * inside.height());
}

// Waits until at most `most` of the area's pixels on the screen are black;
// the screenshot of the last look is saved under shot. The share of black
// pixels then.
double WaitForBlackShareAtMost(const QRect &area, double most, const QString &shot) {
    double share = 1.0;
    QImage screen;
    static_cast<void>(QTest::qWaitFor(
        [&] {
            screen = PlayerHarness::Screenshot(shot);
            share = BlackShare(screen, area);
            return share <= most;
        },
        kShownWithinMs));
    return share;
}

// The picture of the demo band's first service (colour bars) fills the
// video area; a see-through part over it shows hardly any black.
constexpr double kPictureBlackShare = 0.2;

class SeeThroughChecks {
public:
    // The settings menu opens beside the main menu, its left edge under
    // the main menu's 38-pixel shadow strip: that strip must not cover it
    // with black (the shadow picture is black of falling alpha).
    static void ShadowStripShowsThePanelBeside(const QString &folder) {
        KvPlayer &window = PlayerHarness::Window();
        QVERIFY(PlayerHarness::OpenSettingsMenu());
        auto *menu = window.findChild<MainMenu *>();
        auto *settings = window.findChild<SettingView *>();
        QVERIFY(QTest::qWaitForWindowExposed(menu));
        QVERIFY(QTest::qWaitForWindowExposed(settings));
        const QRect strip(menu->geometry().right() - kMainMenuShadowWidth + 1,
                          menu->geometry().top(), kMainMenuShadowWidth, menu->height());
        const QRect covered = strip & settings->geometry();
        QVERIFY(!covered.isEmpty());
        const double share =
            WaitForBlackShareAtMost(covered, 0.01, folder + QStringLiteral("/settings-menu.png"));
        QVERIFY2(
            share <= 0.01,
            qPrintable(
                QStringLiteral("%1 % of the settings menu's left edge is black").arg(share * 100)));
        QVERIFY(PlayerHarness::CloseMenus());
    }

    // Teletext started from the media information panel, in transparent
    // mode: the picture shows around the characters.
    static void TransparentTeletextShowsThePicture(const QString &folder) {
        KvPlayer &window = PlayerHarness::Window();
        auto *teletext = window.findChild<KvTeletextView *>();
        QVERIFY(
            QMetaObject::invokeMethod(window.findChild<MediaInfoView *>(), "TeleTexetBtClicked"));
        QVERIFY(QTest::qWaitForWindowExposed(teletext));
        teletext->TransparentActionSlot();
        QSignalSpy painted(teletext->TeleTextViewPort, &KvTeletextViewport::PagePainted);
        QVERIFY(painted.wait(kShownWithinMs));
        const QRect page(teletext->TeleTextViewPort->mapToGlobal(QPoint()),
                         teletext->TeleTextViewPort->size());
        const double share = WaitForBlackShareAtMost(page, kPictureBlackShare,
                                                     folder + QStringLiteral("/teletext.png"));
        QVERIFY2(share <= kPictureBlackShare,
                 qPrintable(QStringLiteral("%1 % of the teletext page is black").arg(share * 100)));
        QVERIFY(PlayerHarness::ClickButton(*teletext, "TeletextBt"));
        QTRY_VERIFY_WITH_TIMEOUT(!teletext->isVisible(), kShownWithinMs);
    }

    // The start screen's "Get started" page, as a start with the saved list
    // shows it, over the picture of the list's current service.
    static void GetStartedPageShowsThePicture(const QString &folder) {
        KvPlayer &window = PlayerHarness::Window();
        auto *start = window.findChild<InitialView *>();
        QVERIFY(PlayerHarness::WaitForGetStartedPage());
        QVERIFY(QTest::qWaitForWindowExposed(start));
        const double share = WaitForBlackShareAtMost(start->geometry(), kPictureBlackShare,
                                                     folder + QStringLiteral("/get-started.png"));
        QVERIFY2(share <= kPictureBlackShare,
                 qPrintable(
                     QStringLiteral("%1 % of the \"Get started\" page is black").arg(share * 100)));
        // The page's own texts and button stay in view.
        const QImage screen =
            PlayerHarness::Screenshot(folder + QStringLiteral("/get-started.png"));
        const QRect button(start->welcomeStartButton->mapToGlobal(QPoint()),
                           start->welcomeStartButton->size());
        QCOMPARE(BlackShare(screen, button), 0.0);
    }
};

} // namespace

class WithoutCompositing : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(PlayerHarness::LoadSavedListAndPlay()); }
    void shadowStripShowsThePanelBeside() {
        SeeThroughChecks::ShadowStripShowsThePanelBeside(QStringLiteral("see-through/plain"));
    }
    void transparentTeletextShowsThePicture() {
        SeeThroughChecks::TransparentTeletextShowsThePicture(QStringLiteral("see-through/plain"));
    }
};

class RestartWithoutCompositing : public QObject {
    Q_OBJECT

private slots:
    void getStartedPageShowsThePicture() {
        SeeThroughChecks::GetStartedPageShowsThePicture(QStringLiteral("see-through/plain"));
    }
};

class WithCompositing : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        const QString program = QStandardPaths::findExecutable(QStringLiteral("xcompmgr"));
        if (program.isEmpty()) {
            QSKIP("xcompmgr is not installed (tools/packages.txt)");
        }
        compositor_ = std::make_unique<QProcess>();
        compositor_->start(program, QStringList());
        QVERIFY(compositor_->waitForStarted());
        QTRY_VERIFY_WITH_TIMEOUT(ScreenComposites(), kShownWithinMs);
    }
    void cleanupTestCase() {
        if (compositor_) {
            compositor_->terminate();
            compositor_->waitForFinished();
        }
    }
    void getStartedPageShowsThePicture() {
        SeeThroughChecks::GetStartedPageShowsThePicture(QStringLiteral("see-through/composited"));
    }
    void getStartedLeadsToThePicture() { QVERIFY(PlayerHarness::LoadCurrentListAndPlay()); }
    void shadowStripShowsThePanelBeside() {
        SeeThroughChecks::ShadowStripShowsThePanelBeside(QStringLiteral("see-through/composited"));
        // Blended in: the strip is part of the window.
        QVERIFY(PlayerHarness::Window().findChild<MainMenu *>()->mask().isEmpty());
    }
    void transparentTeletextShowsThePicture() {
        SeeThroughChecks::TransparentTeletextShowsThePicture(
            QStringLiteral("see-through/composited"));
    }

private:
    std::unique_ptr<QProcess> compositor_;
};

int main(int argc, char **argv) {
    WithoutCompositing plain;
    RestartWithoutCompositing plainRestart;
    WithCompositing composited;
    return tavello::test::RunPlayerScenario(argc, argv, {&plain, &plainRestart, &composited},
                                            tavello::test::TimingsWaitingForGetStarted());
}

#include "see_through_test.moc"
