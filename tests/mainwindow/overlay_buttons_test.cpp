// The entry points over the picture and the run-time file: resting on the
// channels button opens the play list beside the main-menu button, leaving
// it at once opens nothing; the main-menu button replaces the open panels
// with the main menu; "RunTime.txt" holds the run time of the monotonic
// clock.
#include "local_window.h"

#include "channels_bt.h"
#include "overlays/player/main_menu.h"
#include "overlays/player/main_menu_button.h"
#include "overlays/player/play_list.h"
#include "overlays/player/play_list_noitem_view.h"

#include "clock.h"
#include "global_application.h"
#include "test_clock.h"
#include "view_list_items.h"
#include "wait_with_events.h"

#include <QDir>
#include <QFile>

using tavello::test::LocalWindow;

namespace {

QByteArray Read(const QString &path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(missing)");
}

} // namespace

class OverlayButtonsTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<LocalWindow> local_;
    KvPlayer *window_ = nullptr;

    void Build() {
        local_.reset(); // one settings singleton at a time
        local_ = std::make_unique<LocalWindow>();
        QVERIFY(local_->Build());
        window_ = local_->window.get();
    }
    template <typename T> T *View() const { return window_->findChild<T *>(); }
    bool PlayListOpen() const {
        return View<PlayList>()->isVisible() || View<PlayListNoitemView>()->isVisible();
    }

private slots:
    void cleanup() {
        window_ = nullptr;
        local_.reset();
    }

    void restingOnTheChannelsButtonOpensThePlayList() {
        Build();
        QVERIFY(QMetaObject::invokeMethod(window_, "ShowChannelsBt"));
        auto *channels = View<ChannelsBt>();
        const QTimer *delay = local_->Timer("m_channelsBtHoverTimer");

        emit channels->pushButton->HoverEnterSignal();
        QVERIFY(delay->isActive());
        emit channels->pushButton->HoverLeaveSignal();
        QVERIFY(!delay->isActive());
        QVERIFY(!PlayListOpen());

        emit channels->pushButton->HoverEnterSignal();
        QTRY_VERIFY(PlayListOpen());
        QVERIFY(View<MainMenuButton>()->isVisible());
        QVERIFY(!channels->isVisible());
    }

    void mainMenuButtonReplacesTheOpenPanels() {
        Build();
        QVERIFY(QMetaObject::invokeMethod(window_, "ShowMainMenuBt"));
        QVERIFY(QMetaObject::invokeMethod(window_, "ShowPlayerListView"));
        QVERIFY(PlayListOpen());
        View<MainMenuButton>()->MainBt->click();
        QVERIFY(View<MainMenu>()->isVisible());
        QVERIFY(!PlayListOpen());
        QVERIFY(!View<MainMenuButton>()->isVisible());
    }

    // The clock starts past 2^31 ms (almost 25 days of uptime), where the
    // low 32 bits of a millisecond count turn negative; the wall clock
    // plays no part.
    void runTimeFileOnTheMonotonicClock() {
        tavello::os::ScopedTestClock clock(3000000000ULL);
        local_ = std::make_unique<LocalWindow>();
        const QString path = local_->fixture.DataFile(QStringLiteral("RunTime.txt"));
        QVERIFY(local_->fixture.Write(path, "App run time: 1200 seconds\t\n"));
        QVERIFY(local_->Build());
        window_ = local_->window.get();
        QVERIFY(
            tavello::test::SettleThreadsAndEvents("the window's start", std::chrono::seconds(20)));
        QCOMPARE(Read(path), QByteArray("App run time: 1200 seconds\t\n"));

        clock->advance(300000);
        QVERIFY(QMetaObject::invokeMethod(window_, "SaveRunTime"));
        QCOMPARE(Read(path), QByteArray("App run time: 300 seconds\t\n"));
        clock->advance(300999);
        QVERIFY(QMetaObject::invokeMethod(window_, "SaveRunTime"));
        QCOMPARE(Read(path), QByteArray("App run time: 600 seconds\t\n"));

        // A file that cannot be written: a line in the debug log, and the
        // timer runs on.
        QVERIFY(QFile::remove(path));
        QVERIFY(QDir().mkpath(path));
        QTest::ignoreMessage(QtDebugMsg, "file not open!");
        QVERIFY(QMetaObject::invokeMethod(window_, "SaveRunTime"));
        QVERIFY(local_->Timer("m_runTimeTimer")->isActive());
        // The window goes in cleanup, once the clock is retired: the guide
        // refresh thread sleeps on it.
    }
};

int main(int argc, char **argv) {
    GlobalApplication application(argc, argv);
    RegisterViewListItems();
    OverlayButtonsTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "overlay_buttons_test.moc"
