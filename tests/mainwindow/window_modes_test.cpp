// The frameless window on a virtual X screen of 1920 x 1080: maximised,
// full-screen and windowed modes, the double click, the title-bar drag
// with the overlays it carries, the corner resize, the strips of the hover
// zones, the volume and channel keys, the cursor hidden in full screen and
// closing.
#include "local_window.h"

#include "overlay_geometry.h"

#include "channels_bt.h"
#include "overlays/player/main_menu.h"
#include "overlays/player/main_menu_button.h"
#include "overlays/player/play_list.h"
#include "overlays/player/play_list_noitem_view.h"
#include "overlays/player/progress_view.h"
#include "overlays/player/vioce_contral_bt.h"
#include "start/initial_view.h"

#include "audio_volume.h"
#include "global_application.h"
#include "settings.h"
#include "view_list_items.h"
#include "x_screen_windows.h"

#include <QScreen>
#include <QSet>
#include <QWindow>

using tavello::test::LocalWindow;

namespace {

int Margin(const KvPlayer &window) {
    const QMargins m = window.gridLayout_2->contentsMargins();
    return m.left() == m.top() && m.top() == m.right() && m.right() == m.bottom() ? m.left() : -1;
}

// Records the widgets that get a close event, in order.
class CloseRecorder : public QObject {
public:
    QList<QWidget *> closed;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override {
        if (event->type() == QEvent::Close && watched->isWidgetType()) {
            closed.append(static_cast<QWidget *>(watched));
        }
        return false;
    }
};

} // namespace

class WindowModesTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<LocalWindow> local_;
    KvPlayer *window_ = nullptr;
    // Whether window_ is the one the functions that only use the window
    // share, and what its first row saw of it.
    bool shared_ = false;
    QStringList asBuilt_;
    QRect firstGeometry_;
    QWidget *firstPage_ = nullptr;

    void Build(const MainWindowTimings &timings = MainWindowTimings()) {
        local_.reset(); // one settings singleton at a time
        local_ = std::make_unique<LocalWindow>();
        QVERIFY(local_->Build(timings));
        window_ = local_->window.get();
    }
    void DoubleClickPicture() {
        local_->Mouse(QEvent::MouseButtonDblClick, local_->Picture(), Qt::LeftButton,
                      Qt::LeftButton);
    }
    template <typename T> T *View() const { return window_->findChild<T *>(); }
    bool Invoke(const char *slot) { return QMetaObject::invokeMethod(window_, slot); }

    void DropWindow() {
        shared_ = false;
        window_ = nullptr;
        local_.reset();
        while (QApplication::overrideCursor() != nullptr) {
            QApplication::restoreOverrideCursor();
        }
    }

    // The functions, declared one after the other, that only type, click,
    // move the mouse and move or resize the window, none of them into
    // another mode, on a window as built: one window for all their rows.
    // The first of them is the one that a history could fool (the channel
    // keys before playback), so it gets the window as built.
    static bool UsesTheWindowOnly() {
        static const QSet<QByteArray> functions = {"channelKeysWaitForPlayback",
                                                   "doubleClickThatDoesNothing",
                                                   "hoverZonesShowTheStrips",
                                                   "titleBarDragCarriesTheOverlays",
                                                   "dragReleasedBelowTheScreen",
                                                   "bottomRightCornerResizes",
                                                   "volumeKeys"};
        return functions.contains(QTest::currentTestFunction());
    }

    // What a row can see of the window: its place, mode, page, title bar
    // and cursor, the overlays and strips shown, the timers running.
    QStringList Seen() const {
        const QRect g = window_->geometry();
        QStringList seen = {
            QStringLiteral("geometry %1,%2 %3x%4")
                .arg(g.x())
                .arg(g.y())
                .arg(g.width())
                .arg(g.height()),
            QStringLiteral("state %1 flags %2")
                .arg(int(window_->windowState()))
                .arg(int(window_->windowFlags())),
            QStringLiteral("page %1").arg(window_->stackedWidget->currentWidget()->objectName()),
            QStringLiteral("title bar %1").arg(window_->TitleWidget->isVisible()),
            QStringLiteral("cursor %1 override %2")
                .arg(window_->cursor().shape())
                .arg(QApplication::overrideCursor() != nullptr)};
        for (const QWidget *child :
             window_->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly)) {
            if (child->isVisible()) {
                seen.append(QStringLiteral("shown %1 %2")
                                .arg(QString::fromLatin1(child->metaObject()->className()),
                                     child->objectName()));
            }
        }
        for (const QTimer *timer : window_->Timers()) {
            if (timer->isActive()) {
                seen.append(QStringLiteral("running %1").arg(timer->objectName()));
            }
        }
        return seen;
    }

    // For the functions that only use the window: built by the first row,
    // the start screen gone; each later row finds it as that row did, with
    // the row before's mouse, strips, overlays, page and geometry put back.
    void BuildOnceForUsingTheWindow() {
        if (!shared_) {
            Build();
            QTRY_VERIFY(!View<InitialView>()->isVisible());
            shared_ = true;
            asBuilt_ = Seen();
            firstGeometry_ = window_->geometry();
            firstPage_ = window_->stackedWidget->currentWidget();
            return;
        }
        local_->Mouse(QEvent::MouseMove, local_->Picture());
        QVERIFY(Invoke("HideChildrenWindow"));
        for (const char *hide : {"HideChannelsBt", "HideProgress", "HideViocecontral"}) {
            QVERIFY(Invoke(hide));
        }
        // Their timeouts would only hide the strips hidden above.
        for (const char *name : {"m_progressHideTimer", "m_volumeHideTimer"}) {
            const_cast<QTimer *>(local_->Timer(name))->stop();
        }
        window_->stackedWidget->setCurrentWidget(firstPage_);
        window_->setGeometry(firstGeometry_);
        QTRY_COMPARE(window_->geometry(), firstGeometry_);
        QCOMPARE(Seen(), asBuilt_);
    }

private slots:
    void init() {
        if (shared_ && UsesTheWindowOnly()) {
            return;
        }
        DropWindow();
    }
    void cleanup() {
        if (shared_ && !QTest::currentTestFailed()) {
            return; // the next row or function may use it
        }
        DropWindow();
    }
    void cleanupTestCase() { DropWindow(); }

    // Maximise, full screen from there, Escape back to maximised, restore
    // to the geometry saved when the window was maximised.
    void fullScreenReturnsToTheMaximisedState() {
        Build();
        const QRect normal = window_->geometry();
        window_->maxBt->click();
        QVERIFY(window_->windowState() & Qt::WindowMaximized);
        QCOMPARE(window_->MaxNorSatcke->currentIndex(), 1);
        QCOMPARE(Margin(*window_), 2);

        DoubleClickPicture();
        QVERIFY(window_->windowState() & Qt::WindowFullScreen);
        QVERIFY(window_->TitleWidget->isHidden());
        QCOMPARE(Margin(*window_), 0);
        QVERIFY(local_->Timer("m_cursorHideTimer")->isActive());

        QTest::keyClick(window_, Qt::Key_Escape);
        QVERIFY(!(window_->windowState() & Qt::WindowFullScreen));
        QVERIFY(window_->windowState() & Qt::WindowMaximized);
        QVERIFY(!window_->TitleWidget->isHidden());
        QCOMPARE(Margin(*window_), 2);
        QCOMPARE(window_->MaxNorSatcke->currentIndex(), 1);
        QVERIFY(!local_->Timer("m_cursorHideTimer")->isActive());

        // What a window manager does to a maximised window.
        window_->setGeometry(QGuiApplication::primaryScreen()->availableGeometry());
        window_->norBt->click();
        QVERIFY(!(window_->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen)));
        QCOMPARE(window_->MaxNorSatcke->currentIndex(), 0);
        QCOMPARE(window_->geometry(), normal);

        // Windowed to full screen and back by double clicks.
        DoubleClickPicture();
        QVERIFY(window_->windowState() & Qt::WindowFullScreen);
        DoubleClickPicture();
        QVERIFY(!(window_->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen)));
        QVERIFY(!window_->TitleWidget->isHidden());
    }

    // Before the start flow hands over to playback the channel keys do
    // nothing; the volume keys are not held back by the strips either.
    void channelKeysWaitForPlayback() {
        BuildOnceForUsingTheWindow();
        for (Qt::Key key : {Qt::Key_Left, Qt::Key_Right}) {
            QTest::keyClick(window_, key);
            QVERIFY(!View<ProgressView>()->isVisible());
            QVERIFY(!local_->Timer("m_progressHideTimer")->isActive());
        }
    }

    void doubleClickThatDoesNothing_data() {
        QTest::addColumn<QString>("situation");
        QTest::newRow("on the left edge") << "edge";
        QTest::newRow("channels button shown") << "strip";
        QTest::newRow("set-up page shown") << "startPage";
    }
    void doubleClickThatDoesNothing() {
        QFETCH(QString, situation);
        BuildOnceForUsingTheWindow();
        if (situation == "edge") {
            local_->Mouse(QEvent::MouseMove, QPoint(1, window_->height() / 2));
            QCOMPARE(window_->cursor().shape(), Qt::SizeHorCursor);
        } else if (situation == "strip") {
            QVERIFY(Invoke("ShowChannelsBt"));
        } else {
            window_->stackedWidget->setCurrentWidget(window_->startPage);
        }
        DoubleClickPicture();
        QCOMPARE(window_->windowState() & Qt::WindowFullScreen, Qt::WindowStates());
        QVERIFY(!window_->TitleWidget->isHidden());
    }

    // The mouse in a strip's zone brings the strip, out of it takes it
    // away; with a button held nothing comes, and what is outside its zone
    // still goes.
    void hoverZonesShowTheStrips() {
        BuildOnceForUsingTheWindow();
        window_->resize(1338, 780);
        auto *channels = View<ChannelsBt>();
        auto *programme = View<ProgressView>();
        auto *volume = View<VioceContralBt>();

        QVERIFY(Invoke("ShowProgress"));
        local_->Mouse(QEvent::MouseButtonPress, local_->Picture(), Qt::LeftButton, Qt::LeftButton);
        local_->Mouse(QEvent::MouseMove, QPoint(150, 400), Qt::NoButton, Qt::LeftButton);
        QVERIFY(!channels->isVisible());
        QVERIFY(!programme->isVisible());
        local_->Mouse(QEvent::MouseButtonRelease, QPoint(150, 400), Qt::LeftButton);

        const struct {
            QPoint pos;
            QWidget *strip;
        } zones[] = {{QPoint(150, 400), channels},
                     {QPoint(669, 700), programme},
                     {QPoint(1250, window_->height() / 2), volume}};
        for (const auto &zone : zones) {
            local_->Mouse(QEvent::MouseMove, zone.pos);
            for (QWidget *strip :
                 {static_cast<QWidget *>(channels), static_cast<QWidget *>(programme),
                  static_cast<QWidget *>(volume)}) {
                QCOMPARE(strip->isVisible(), strip == zone.strip);
            }
        }
        local_->Mouse(QEvent::MouseMove, local_->Picture());
        QVERIFY(!channels->isVisible() && !programme->isVisible() && !volume->isVisible());

        // A move over the picture counts where it is in the window: one row
        // below the title rows of the zone.
        const QPoint inWindow(150, 101);
        const QPoint onPicture = window_->VideoView->mapFrom(window_, inWindow);
        QVERIFY(onPicture.y() < inWindow.y());
        QMouseEvent move(QEvent::MouseMove, onPicture, window_->mapToGlobal(inWindow), Qt::NoButton,
                         Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(window_->VideoView, &move);
        QVERIFY(channels->isVisible());
    }

    // The shown overlays move with the window by the drag's offset; the
    // move handler does not place them while the drag runs.
    void titleBarDragCarriesTheOverlays() {
        BuildOnceForUsingTheWindow();
        for (const char *show :
             {"ShowMainMenu", "ShowMainMenuBt", "ShowPlayerListView", "Showviocecontral"}) {
            QVERIFY(Invoke(show));
        }
        QList<QWidget *> overlays = {View<MainMenu>(), View<MainMenuButton>(),
                                     View<VioceContralBt>()};
        overlays.append(View<PlayList>()->isVisible() ? static_cast<QWidget *>(View<PlayList>())
                                                      : View<PlayListNoitemView>());
        // Away from where placement puts it: a re-placing would show.
        overlays.last()->move(overlays.last()->pos() + QPoint(7, 7));
        QList<QPoint> before;
        for (QWidget *overlay : overlays) {
            QVERIFY(overlay->isVisible());
            before.append(overlay->pos());
        }
        const QPoint windowBefore = window_->pos();
        const QPoint grab = local_->TitleBar();
        const QPoint delta(-150, 40);

        local_->Mouse(QEvent::MouseButtonPress, grab, Qt::LeftButton, Qt::LeftButton);
        local_->MouseAt(QEvent::MouseMove, grab, window_->mapToGlobal(grab) + delta, Qt::NoButton,
                        Qt::LeftButton);
        QCOMPARE(window_->pos(), windowBefore + delta);
        for (int i = 0; i < overlays.size(); ++i) {
            QCOMPARE(overlays[i]->pos(), before[i] + delta);
        }
        local_->Mouse(QEvent::MouseButtonRelease, grab, Qt::LeftButton);
        QVERIFY(View<MainMenu>()->isVisible());

        // A click on the picture closes the menus.
        local_->Mouse(QEvent::MouseButtonPress, local_->Picture(), Qt::LeftButton, Qt::LeftButton);
        local_->Mouse(QEvent::MouseButtonRelease, local_->Picture(), Qt::LeftButton);
        QVERIFY(!View<MainMenu>()->isVisible());
        QVERIFY(!View<MainMenuButton>()->isVisible());
        QVERIFY(!View<PlayList>()->isVisible() && !View<PlayListNoitemView>()->isVisible());
    }

    // Released below the screen, the title bar stays within reach and the
    // overlays follow.
    void dragReleasedBelowTheScreen() {
        BuildOnceForUsingTheWindow();
        QVERIFY(Invoke("ShowMainMenu"));
        const QPoint grab = local_->TitleBar();
        local_->Mouse(QEvent::MouseButtonPress, grab, Qt::LeftButton, Qt::LeftButton);
        const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
        local_->MouseAt(QEvent::MouseButtonRelease, grab,
                        QPoint(window_->mapToGlobal(grab).x(), available.bottom() + 5),
                        Qt::LeftButton, Qt::NoButton);
        const int workAreaHeight = available.height() - 2;
        QCOMPARE(window_->y(), workAreaHeight - g_titleBarHeight);
        QCOMPARE(
            View<MainMenu>()->pos(),
            overlay_geometry::FullArea(window_->geometry(), g_titleBarHeight, false).topLeft());
    }

    void bottomRightCornerResizes() {
        BuildOnceForUsingTheWindow();
        const QRect before = window_->geometry();
        const QPoint corner(before.width() - 4, before.height() - 4);
        local_->Mouse(QEvent::MouseMove, corner);
        QCOMPARE(window_->cursor().shape(), Qt::SizeFDiagCursor);
        local_->Mouse(QEvent::MouseButtonPress, corner, Qt::LeftButton, Qt::LeftButton);
        local_->Mouse(QEvent::MouseMove, corner + QPoint(50, 30), Qt::NoButton, Qt::LeftButton);
        QCOMPARE(window_->geometry(), QRect(before.topLeft(), before.size() + QSize(46, 26)));
        local_->Mouse(QEvent::MouseButtonRelease, corner + QPoint(50, 30), Qt::LeftButton);
        QCOMPARE(window_->cursor().shape(), Qt::ArrowCursor);
    }

    void volumeKeys_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::newRow("Up at 50") << int(Qt::Key_Up) << 50 << 51;
        QTest::newRow("Up at 99") << int(Qt::Key_Up) << 99 << 100;
        QTest::newRow("Up at 100") << int(Qt::Key_Up) << 100 << 100;
        QTest::newRow("Down at 50") << int(Qt::Key_Down) << 50 << 49;
        QTest::newRow("Down at 0") << int(Qt::Key_Down) << 0 << 0;
    }
    void volumeKeys() {
        QFETCH(int, key);
        QFETCH(int, from);
        QFETCH(int, to);
        BuildOnceForUsingTheWindow();
        auto *volume = View<VioceContralBt>();
        // A change, so that the audio renderer's volume is that of from.
        volume->SetVolume(from == 50 ? 51 : 50);
        volume->SetVolume(from);
        QTest::keyClick(window_, Qt::Key(key));
        QCOMPARE(volume->GetVolume(), to);
        QCOMPARE(tavello::desktop::audioVolume(), VioceContralBt::VolumeWord(to));
        QVERIFY(volume->isVisible());
        const QTimer *hide = local_->Timer("m_volumeHideTimer");
        QVERIFY(hide->isActive());
        QCOMPARE(hide->interval(), 5000);
        QVERIFY(hide->isSingleShot());
    }

    // On keeps the window above the others, off leaves it stacked as any
    // window (neither above nor below the others); either way it
    // is shown again, never off the screen's top or left, in the same native
    // window: an overlay shown before stays above it on the screen.
    void alwaysOnTop() {
        Build();
        QVERIFY(Invoke("ShowMainMenu"));
        QVERIFY(QTest::qWaitForWindowExposed(View<MainMenu>()));
        const WId native = window_->windowHandle()->winId();
        const auto overlayAboveWindow = [this, native] {
            const QList<xcb_window_t> stack = tavello::test::ShownWindowStack();
            const int windowAt = stack.indexOf(static_cast<xcb_window_t>(native));
            return windowAt >= 0 &&
                   stack.indexOf(static_cast<xcb_window_t>(View<MainMenu>()->winId())) > windowAt;
        };
        QVERIFY(overlayAboveWindow());

        window_->move(-40, -30);
        QVERIFY(Invoke("KvPlayerShowOnWindowTopOn"));
        QVERIFY(window_->windowFlags() & Qt::WindowStaysOnTopHint);
        QVERIFY(!(window_->windowFlags() & Qt::WindowStaysOnBottomHint));
        QVERIFY(window_->windowFlags() & Qt::FramelessWindowHint);
        QVERIFY(window_->windowHandle()->flags() & Qt::WindowStaysOnTopHint);
        QVERIFY(window_->isVisible());
        QCOMPARE(window_->pos(), QPoint(0, 0));
        QVERIFY(Invoke("KvPlayerShowOnWindowTopOff"));
        const Qt::WindowFlags pinned = Qt::WindowStaysOnTopHint | Qt::WindowStaysOnBottomHint;
        QVERIFY(!(window_->windowFlags() & pinned));
        QVERIFY(!(window_->windowHandle()->flags() & pinned));
        QVERIFY(window_->isVisible());

        QCOMPARE(window_->windowHandle()->winId(), native);
        QTRY_VERIFY(overlayAboveWindow());
    }

    // After the delay without a move the cursor goes blank in full screen;
    // a move brings it back; a shown menu keeps it.
    void cursorHidesInFullScreen() {
        MainWindowTimings timings;
        timings.cursorHideMs = 50;
        Build(timings);
        DoubleClickPicture();
        QTRY_VERIFY(QApplication::overrideCursor() != nullptr);
        QCOMPARE(QApplication::overrideCursor()->shape(), Qt::BlankCursor);

        local_->Mouse(QEvent::MouseMove, local_->Picture());
        QVERIFY(QApplication::overrideCursor() == nullptr);
        QVERIFY(local_->Timer("m_cursorHideTimer")->isActive());

        QVERIFY(Invoke("ShowMainMenu"));
        local_->Mouse(QEvent::MouseMove, local_->Picture());
        QTRY_VERIFY(!local_->Timer("m_cursorHideTimer")->isActive());
        QVERIFY(QApplication::overrideCursor() == nullptr);
    }

    // The close button saves the current index, closes the views in their
    // order and then the window; the controller is gone.
    void closeButtonClosesEverything() {
        Build();
        QVERIFY(QMetaObject::invokeMethod(window_, "PlaylistItemClicked", Q_ARG(int, 3)));
        CloseRecorder recorder;
        qApp->installEventFilter(&recorder);
        window_->closeBt->click();
        qApp->removeEventFilter(&recorder);
        QVERIFY(!window_->isVisible());
        QVERIFY(window_->findChild<KvController *>() == nullptr);
        QSettings *settings = Settings::settings();
        QCOMPARE(settings->value(QStringLiteral("KvPlayer/CurrentPlayListIndex")).toInt(), 3);

        const QStringList order = {"ManualSearchView",
                                   "ChannelsBt",
                                   "ProgressView",
                                   "VioceContralBt",
                                   "PlayList",
                                   "PlayListNoitemView",
                                   "MediaInfoView",
                                   "MainMenu",
                                   "MainMenuButton",
                                   "SearchView",
                                   "SettingView",
                                   "SearchChannelView",
                                   "UIMessageBox",
                                   "CiMenu",
                                   "CiMenu",
                                   "ChannelSortingView",
                                   "KvUpMediaView",
                                   "MailMessageNotifyView",
                                   "MailMessageList",
                                   "MailMessageView",
                                   "FingerPrintView",
                                   "KvTeletextView",
                                   "CommonSettingView",
                                   "TvGuideView",
                                   "AudioAndVideoSettingView",
                                   "SWUpdatesView",
                                   "UIMessageBox",
                                   "UIMessageBox",
                                   "UIMessageBox",
                                   "AutoSearchView",
                                   "KvFAQAndSupportView",
                                   "KvManualView",
                                   "TavelloTVServiceView",
                                   "KvSignaleInfo",
                                   "UIMessageBox",
                                   "Layer",
                                   "Layer",
                                   "InitialView",
                                   "NoSignalLayer",
                                   "KvPlayer"};
        QSet<QString> present = {"KvPlayer"};
        for (QWidget *child :
             window_->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly)) {
            present.insert(QString::fromLatin1(child->metaObject()->className()));
        }
        QStringList expected;
        for (const QString &name : order) {
            if (present.contains(name)) {
                expected.append(name);
            }
        }
        QStringList closed;
        for (QWidget *widget : recorder.closed) {
            const QString name = QString::fromLatin1(widget->metaObject()->className());
            if (widget == window_ || widget->parentWidget() == window_) {
                closed.append(name);
            }
        }
        // The window's close comes back to its close handler, which runs
        // the closing a second time.
        QCOMPARE(closed.mid(0, expected.size()), expected);
        QCOMPARE(closed.mid(expected.size()), expected.mid(0, expected.size() - 1));
    }
};

int main(int argc, char **argv) {
    GlobalApplication application(argc, argv);
    // The tests close the window more than once.
    application.setQuitOnLastWindowClosed(false);
    RegisterViewListItems();
    WindowModesTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "window_modes_test.moc"
