// The frameless window as a window while a service plays, on a 1920x1080
// screen: maximised by its button, full screen by a double click on the
// picture and back with Escape, restored, dragged by its title bar with the
// main menu and the play list open (all three move alike), and resized by
// its bottom-right corner within the work area. After every step the
// renderer draws at the size of the window's picture region.
#include "player_harness.h"

#include "overlays/player/main_menu.h"
#include "overlays/player/play_list.h"
#include "overlays/player/video_render_view.h"

#include "video_sink.h"
#include "window_frame_geometry.h"

#include <QApplication>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QScreen>
#include <QTest>

using tavello::test::PlayerHarness;

namespace {

// The renderer's client size is the picture region of the window.
bool PictureFollows() {
    KvPlayer &window = PlayerHarness::Window();
    QRect region;
    window.CalVideoDisplayRegion(&region);
    int width = 0;
    int height = 0;
    tavello::dshow::VideoSinkClientSize(static_cast<OAHWND>(PlayerHarness::RenderView().winId()),
                                        &width, &height);
    return region.size() == QSize(width, height) && !region.isEmpty();
}

// One mouse event at a place of the screen, as the window system hands it
// to the window under a pointer that moves with the left button held.
void Mouse(QEvent::Type type, const QPoint &global) {
    KvPlayer &window = PlayerHarness::Window();
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    const Qt::MouseButtons held =
        type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, window.mapFromGlobal(global), global, button, held, Qt::NoModifier);
    QApplication::sendEvent(&window, &event);
}

// A press at from, moves in steps to to, a release there.
void Drag(const QPoint &from, const QPoint &to) {
    Mouse(QEvent::MouseButtonPress, from);
    constexpr int kSteps = 5;
    for (int step = 1; step <= kSteps; ++step) {
        Mouse(QEvent::MouseMove, from + (to - from) * step / kSteps);
        QCoreApplication::processEvents();
    }
    Mouse(QEvent::MouseButtonRelease, to);
}

} // namespace

class WindowModesTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        QVERIFY(PlayerHarness::LoadSavedListAndPlay());
        QTRY_VERIFY(PictureFollows());
    }

    // The test screen has no window manager: the window takes the
    // rectangles of the states itself (the work area, the screen).
    void maximiseFullScreenAndBack() {
        KvPlayer &window = PlayerHarness::Window();
        const QRect normal = window.geometry();
        const QScreen *screen = QGuiApplication::primaryScreen();
        QTest::mouseClick(window.maxBt, Qt::LeftButton);
        QTRY_VERIFY(window.windowState() & Qt::WindowMaximized);
        QTRY_COMPARE(window.geometry(), screen->availableGeometry());
        QCOMPARE(window.MaxNorSatcke->currentIndex(), 1);
        QTRY_VERIFY(PictureFollows());
        PlayerHarness::Screenshot(QStringLiteral("modes-max.png"));

        QTest::mouseDClick(&PlayerHarness::RenderView(), Qt::LeftButton);
        QTRY_VERIFY(window.windowState() & Qt::WindowFullScreen);
        QTRY_COMPARE(window.geometry(), screen->geometry());
        QVERIFY(window.TitleWidget->isHidden());
        QTRY_VERIFY(PictureFollows());
        PlayerHarness::Screenshot(QStringLiteral("modes-full.png"));

        QTest::keyClick(&window, Qt::Key_Escape);
        QTRY_VERIFY(window.windowState() & Qt::WindowMaximized);
        QTRY_COMPARE(window.geometry(), screen->availableGeometry());
        QVERIFY(window.TitleWidget->isVisible());
        QCOMPARE(window.MaxNorSatcke->currentIndex(), 1);
        QTRY_VERIFY(PictureFollows());

        QTest::mouseClick(window.norBt, Qt::LeftButton);
        QTRY_COMPARE(window.windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen),
                     Qt::WindowStates());
        QTRY_COMPARE(window.geometry(), normal);
        QCOMPARE(window.MaxNorSatcke->currentIndex(), 0);
        QTRY_VERIFY(PictureFollows());
    }

    void titleBarDragMovesTheOpenPanels() {
        KvPlayer &window = PlayerHarness::Window();
        QVERIFY(QMetaObject::invokeMethod(&window, "ShowMainMenu", Qt::DirectConnection));
        QVERIFY(QMetaObject::invokeMethod(&window, "ShowPlayerListView", Qt::DirectConnection));
        auto *menu = window.findChild<MainMenu *>();
        auto *list = window.findChild<PlayList *>();
        QTRY_VERIFY(menu->isVisible() && list->isVisible());
        const QPoint windowAt = window.pos();
        const QPoint menuAt = menu->pos();
        const QPoint listAt = list->pos();

        const QPoint grab =
            window.mapToGlobal(QPoint(window.width() / 3, window.TitleWidget->height() / 2));
        const QPoint offset(200, 40);
        Drag(grab, grab + offset);
        QTRY_COMPARE(window.pos(), windowAt + offset);
        QCOMPARE(menu->pos(), menuAt + offset);
        QCOMPARE(list->pos(), listAt + offset);
        QTRY_VERIFY(PictureFollows());
        QVERIFY(QMetaObject::invokeMethod(&window, "HideChildrenWindow", Qt::DirectConnection));
    }

    void cornerDragResizesWithinTheWorkArea() {
        KvPlayer &window = PlayerHarness::Window();
        const QRect before = window.geometry();
        const QRect work =
            window_frame_geometry::WorkArea(QGuiApplication::primaryScreen()->availableGeometry());
        // The bottom-right corner: the pointer comes to it (which picks the
        // corner's region), then drags it 100 px left (above the minimum width) and past the work
        // area's bottom.
        const QPoint corner = before.bottomRight() - QPoint(2, 2);
        const QPoint target(corner.x() - 100, work.bottom() + 100);
        Mouse(QEvent::MouseMove, corner - QPoint(30, 30));
        Mouse(QEvent::MouseMove, corner);
        Drag(corner, target);
        const QRect expected = window_frame_geometry::ResizedWindow(
            window_frame_geometry::ResizeRegion(before, corner), before, target,
            window.minimumSize(), work);
        QTRY_COMPARE(window.geometry(), expected);
        QCOMPARE(expected.topLeft(), before.topLeft());
        QCOMPARE(expected.bottom(), work.bottom());
        QVERIFY(expected.width() < before.width());
        QTRY_VERIFY(PictureFollows());
        PlayerHarness::Screenshot(QStringLiteral("modes-resized.png"));
    }
};

int main(int argc, char **argv) {
    WindowModesTest tests;
    return tavello::test::RunPlayerScenario(argc, argv, {&tests});
}

#include "window_modes_test.moc"
