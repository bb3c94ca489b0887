// The overlays where the X server has them, on a 1920x1080 screen that
// openbox manages (and, built again, on the bare screen): the panels that
// open beside the main menu and cascade out of the settings menus lie at
// their rectangles from the first opening on and stack above the panels
// they belong over; they follow the window through a move, a resize, the
// maximised and full-screen modes and back; full screen fills the screen
// and the picture follows the video area back; the CI menu opened by clicks shows the
// module's menu on top; with always-on-top off the window stacks as any
// window does. Rectangles and stacking are read from the server, never from
// Qt's idea of them. Screenshots in
// <build>/test-artifacts/mainwindow/on-screen/.
#include "menu_page_rows.h"
#include "overlay_geometry.h"
#include "picture_marks.h"
#include "player_harness.h"
#include "x_screen_windows.h"

#include "guide/tv_guide_view.h"
#include "overlays/captions/kv_up_media_view.h"
#include "overlays/ci_ca/ci_menu.h"
#include "overlays/ci_ca/tavello_tv_service_view.h"
#include "overlays/player/main_menu.h"
#include "overlays/player/video_render_view.h"
#include "settings/audio_and_video_setting_view.h"
#include "settings/common_setting_view.h"
#include "settings/setting_view.h"

#include <QGuiApplication>
#include <QProcess>
#include <QScreen>
#include <QTest>

#include <xcb/xcb.h>

using tavello::test::PlayerHarness;
using tavello::test::ServerRect;
using tavello::test::StackIndex;
using namespace overlay_geometry;

namespace {

template <typename T> T *View() {
    return PlayerHarness::Window().findChild<T *>();
}

bool Invoke(const char *operation) {
    return QMetaObject::invokeMethod(&PlayerHarness::Window(), operation, Qt::DirectConnection);
}

QRect OnScreen(QWidget *window) {
    return ServerRect(static_cast<xcb_window_t>(window->winId()));
}

int Stack(QWidget *window) {
    return StackIndex(static_cast<xcb_window_t>(window->winId()));
}

// Upper bound only: the window manager's and the module's answers on a
// loaded machine.
constexpr int kWaitMs = 120000;

// The chain of panels the scenario opens: the main menu, the settings
// menu beside it, the audio-and-video menu out of the settings menu and the
// "Preferred audio stream" page out of that, as the rules place them from
// the window's and from each other's rectangles on the screen. Empty when
// all lie where they belong.
QString ChainMisplaced() {
    KvPlayer &window = PlayerHarness::Window();
    const QRect W = OnScreen(&window);
    const bool F = window.windowState() & Qt::WindowFullScreen;
    const int T = window.TitleWidget->height();
    const QRect area = FullArea(W, T, F);
    auto *menu = View<MainMenu>();
    auto *settings = View<SettingView>();
    auto *audioVideo = View<AudioAndVideoSettingView>();
    auto *page = View<CommonSettingView>();
    const QRect M = OnScreen(menu);
    const QRect S = OnScreen(settings);
    const QRect A = OnScreen(audioVideo);
    const struct {
        const char *name;
        QRect actual;
        QRect expected;
    } placed[] = {
        {"main menu", M, QRect(area.topLeft(), QSize(menu->width(), area.height()))},
        {"settings menu", S, QRect(RightOfMainMenu(M), QSize(settings->width(), area.height()))},
        {"audio-and-video menu", A,
         QRect(Cascade(S, kSettingMenuOverlap, W).topLeft(),
               QSize(audioVideo->width(), area.height()))},
        {"audio stream page", OnScreen(page), Cascade(A, kSettingMenuOverlap, W)},
    };
    for (const auto &panel : placed) {
        if (panel.actual != panel.expected) {
            QString text;
            QDebug(&text) << panel.name << "at" << panel.actual << "instead of" << panel.expected
                          << "in the window at" << W;
            return text;
        }
    }
    return QString();
}

// The main menu on top, then the settings menu, its panel, the page, and
// the window below them all; empty when so, else the order found.
QString ChainMisstacked() {
    const int window = Stack(&PlayerHarness::Window());
    const int menu = Stack(View<MainMenu>());
    const int settings = Stack(View<SettingView>());
    const int audioVideo = Stack(View<AudioAndVideoSettingView>());
    const int page = Stack(View<CommonSettingView>());
    if (window >= 0 && page > window && audioVideo > page && settings > audioVideo &&
        menu > settings) {
        return QString();
    }
    return QStringLiteral("stacked (window, page, audio-and-video, settings, main menu): "
                          "%1 %2 %3 %4 %5")
        .arg(window)
        .arg(page)
        .arg(audioVideo)
        .arg(settings)
        .arg(menu);
}

// The picture and the subtitle view cover the video area; empty when so.
QString VideoAreaUncovered() {
    KvPlayer &window = PlayerHarness::Window();
    const QRect W = OnScreen(&window);
    const QRect area =
        FullArea(W, window.TitleWidget->height(), window.windowState() & Qt::WindowFullScreen);
    const QRect picture = OnScreen(&PlayerHarness::RenderView());
    const QRect subtitles = OnScreen(View<KvUpMediaView>());
    if (picture == area && subtitles == area) {
        return QString();
    }
    QString text;
    QDebug(&text) << "video area" << area << "of the window at" << W << "picture" << picture
                  << "subtitles" << subtitles << "(Qt:" << window.VideoView->size()
                  << PlayerHarness::RenderView().size() << View<KvUpMediaView>()->geometry()
                  << window.windowState() << ")";
    return text;
}

bool OpenChain() {
    return Invoke("ShowMainMenu") && Invoke("ShowSettingView") &&
           Invoke("ShowAudioVideoSettingView") && Invoke("ShowAudioStreamSettingView");
}

bool CloseChain() {
    return Invoke("HideChildrenWindow");
}

// A click of the left button at a place of the screen, as a user's.
bool ClickAt(const QPoint &screen) {
    return QProcess::execute(QStringLiteral("xdotool"),
                             {QStringLiteral("mousemove"), QStringLiteral("--sync"),
                              QString::number(screen.x()), QString::number(screen.y()),
                              QStringLiteral("click"), QStringLiteral("1")}) == 0;
}

// The middle of a button inside a shown top-level window, on the screen.
QPoint ButtonOnScreen(QWidget *window, QWidget *button) {
    return OnScreen(window).topLeft() + button->mapTo(window, button->rect().center());
}

// A window of another program, mapped over the middle of the screen.
class ForeignWindow {
public:
    ForeignWindow() : connection_(xcb_connect(nullptr, nullptr)) {
        const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data;
        window_ = xcb_generate_id(connection_);
        const uint32_t background = screen->white_pixel;
        xcb_create_window(connection_, XCB_COPY_FROM_PARENT, window_, screen->root, 600, 300, 600,
                          400, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual,
                          XCB_CW_BACK_PIXEL, &background);
        xcb_map_window(connection_, window_);
        xcb_flush(connection_);
    }
    ~ForeignWindow() {
        xcb_destroy_window(connection_, window_);
        xcb_disconnect(connection_);
    }
    ForeignWindow(const ForeignWindow &) = delete;
    ForeignWindow &operator=(const ForeignWindow &) = delete;
    int Stack() const { return StackIndex(window_); }

private:
    xcb_connection_t *connection_;
    xcb_window_t window_ = 0;
};

} // namespace

class OverlaysOnScreenTest : public QObject {
    Q_OBJECT

private slots:
    // A service plays: the picture fills the video area.
    void initTestCase() { QVERIFY(PlayerHarness::LoadSavedListAndPlay()); }

    // Each panel's first opening in this run, then a second one.
    void panelsFromTheFirstOpening() {
        for (int opening = 0; opening < 2; ++opening) {
            QVERIFY(OpenChain());
            QVERIFY(QTest::qWaitForWindowExposed(View<CommonSettingView>()));
            QTRY_COMPARE(ChainMisplaced(), QString());
            QTRY_COMPARE(ChainMisstacked(), QString());
            PlayerHarness::Screenshot(QStringLiteral("on-screen/chain-%1.png").arg(opening));
            QVERIFY(CloseChain());

            KvPlayer &window = PlayerHarness::Window();
            QVERIFY(Invoke("ShowMainMenu") && Invoke("ShowTvGuideView"));
            auto *guide = View<TvGuideView>();
            QVERIFY(QTest::qWaitForWindowExposed(guide));
            QTRY_COMPARE(OnScreen(guide),
                         QRect(RightOfMainMenu(OnScreen(View<MainMenu>())),
                               QSize(TvGuideWidth(OnScreen(&window), OnScreen(View<MainMenu>())),
                                     OnScreen(View<MainMenu>()).height())));
            QTRY_VERIFY(Stack(View<MainMenu>()) > Stack(guide) && Stack(guide) > Stack(&window));
            QVERIFY(CloseChain());
        }
    }

    void panelsFollowTheWindowThroughItsModes() {
        KvPlayer &window = PlayerHarness::Window();
        QVERIFY(OpenChain());
        QVERIFY(QTest::qWaitForWindowExposed(View<CommonSettingView>()));
        QTRY_COMPARE(ChainMisplaced(), QString());

        window.move(window.pos() + QPoint(120, 60));
        QTRY_COMPARE(ChainMisplaced(), QString());
        window.resize(window.size() - QSize(200, 100));
        QTRY_COMPARE(ChainMisplaced(), QString());
        QVERIFY(Invoke("KvPlayerShowmax"));
        QTRY_COMPARE(ChainMisplaced(), QString());
        window.TitleWidget->hide();
        QVERIFY(Invoke("KvPlayerShowFullScrenn"));
        QTRY_COMPARE(ChainMisplaced(), QString());
        PlayerHarness::Screenshot(QStringLiteral("on-screen/chain-full.png"));
        window.TitleWidget->show();
        QVERIFY(Invoke("KvPlayerShownor")); // back to maximised
        QTRY_COMPARE(ChainMisplaced(), QString());
        QVERIFY(Invoke("KvPlayerShownor")); // windowed
        QTRY_COMPARE(ChainMisplaced(), QString());
        QTRY_COMPARE(ChainMisstacked(), QString());
        QVERIFY(CloseChain());
    }

    // Full screen entered from the window and from the maximised state: the
    // window covers the screen and stays in full screen, the picture and the
    // subtitle view cover the video area, and leaving it goes back to the
    // state it came from, the window to its place; with a window manager
    // carrying out the states and on the bare screen, where the window takes
    // the rectangles itself.
    void fullScreenFillsTheScreen() {
        KvPlayer &window = PlayerHarness::Window();
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        QTRY_COMPARE(VideoAreaUncovered(), QString());
        const QRect windowed = OnScreen(&window);
        for (const bool fromMaximised : {false, true}) {
            if (fromMaximised) {
                QVERIFY(Invoke("KvPlayerShowmax"));
                QTRY_COMPARE(OnScreen(&window).width(), screen.width());
            }
            window.TitleWidget->hide();
            QVERIFY(Invoke("KvPlayerShowFullScrenn"));
            QTRY_COMPARE(OnScreen(&window), screen);
            // Qt holds the server's rectangle: the notices are in.
            QTRY_COMPARE(window.geometry(), screen);
            QTRY_COMPARE(VideoAreaUncovered(), QString());
            QVERIFY2(window.windowState() & Qt::WindowFullScreen,
                     qPrintable(QStringLiteral("left full screen on its own (entered from %1)")
                                    .arg(fromMaximised ? "maximised" : "the window")));
            PlayerHarness::Screenshot(
                QStringLiteral("on-screen/full-screen-%1.png").arg(fromMaximised ? 1 : 0));
            window.TitleWidget->show();
            QVERIFY(Invoke("KvPlayerShownor"));
            if (fromMaximised) {
                QTRY_VERIFY(window.windowState() & Qt::WindowMaximized);
                QVERIFY(!(window.windowState() & Qt::WindowFullScreen));
                QTRY_COMPARE(OnScreen(&window).width(), screen.width());
                QTRY_COMPARE(VideoAreaUncovered(), QString());
                QVERIFY(Invoke("KvPlayerShownor"));
            }
            QTRY_COMPARE(OnScreen(&window), windowed);
            QTRY_COMPARE(VideoAreaUncovered(), QString());
        }
    }

    // Settings, "Tavello TV Service", "CA Menu", clicked on the screen.
    void ciMenuOpenedByClicksIsOnTopWithTheModulesMenu() {
        QVERIFY(PlayerHarness::PlugStickAndWaitReady());
        QVERIFY(PlayerHarness::OpenSettingsMenu());
        auto *settings = View<SettingView>();
        QVERIFY(QTest::qWaitForWindowExposed(settings));
        QTRY_VERIFY(settings->TavelloTVSerBt->isEnabled());
        QVERIFY(ClickAt(ButtonOnScreen(settings, settings->TavelloTVSerBt)));
        auto *service = View<TavelloTVServiceView>();
        PlayerHarness::Screenshot(QStringLiteral("on-screen/service-clicked.png"));
        QTRY_VERIFY(service->isVisible());
        QVERIFY(QTest::qWaitForWindowExposed(service));
        QVERIFY(ClickAt(ButtonOnScreen(service, service->CIMenuBt)));

        CiMenu *page = PlayerHarness::Window().findChildren<CiMenu *>().at(0);
        QTRY_VERIFY(page->isVisible());
        QVERIFY(QTest::qWaitForWindowExposed(page));
        QTRY_COMPARE_WITH_TIMEOUT(
            tavello::test::Rows(*page),
            QStringList({QStringLiteral("Smartcard"), QStringLiteral("Change PIN"),
                         QStringLiteral("Info")}),
            kWaitMs);
        QTRY_VERIFY(Stack(page) > Stack(settings) && Stack(page) > Stack(service) &&
                    Stack(page) > Stack(View<MainMenu>()));
        const QImage shot = PlayerHarness::Screenshot(QStringLiteral("on-screen/ci-menu.png"));
        QVERIFY(!tavello::test::IsOneColour(shot, OnScreen(page)));
        QVERIFY(PlayerHarness::ClickButton(*page, "ExitPushButton"));
        QTRY_VERIFY_WITH_TIMEOUT(!page->isVisible(), kWaitMs);
        QVERIFY(CloseChain());
    }

    // Off (the stored default) is ordinary stacking: raised, the window
    // comes above another program's window.
    void alwaysOnTopOffStacksAsAnyWindow() {
        if (!tavello::test::WindowManagerRuns()) {
            QSKIP("the bare screen has no stacking policy of its own");
        }
        KvPlayer &window = PlayerHarness::Window();
        QVERIFY(Invoke("KvPlayerShowOnWindowTopOff"));
        const ForeignWindow other;
        QTRY_VERIFY(other.Stack() > Stack(&window));
        window.raise();
        window.activateWindow();
        QTRY_VERIFY(Stack(&window) > other.Stack());
    }
};

int main(int argc, char **argv) {
    OverlaysOnScreenTest tests;
    return tavello::test::RunPlayerScenario(argc, argv, {&tests});
}

#include "overlays_on_screen_test.moc"
