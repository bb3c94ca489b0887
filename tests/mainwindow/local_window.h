// The main window as the program builds it, with its outside world kept on
// this machine (window_test_support.h; the update description asked of a
// closed loopback port), shown and exposed, the start screen put away; and mouse events as the
// window system hands them to the window.
#ifndef TAVELLO_TESTS_MAINWINDOW_LOCAL_WINDOW_H
#define TAVELLO_TESTS_MAINWINDOW_LOCAL_WINDOW_H

#include "kv_player.h"

#include "application_style_sheet.h"
#include "play_list_stores.h"
#include "player_fixture.h"
#include "window_test_support.h"

#include <QApplication>
#include <QLocale>
#include <QMouseEvent>
#include <QTest>

#include <memory>

namespace tavello::test {

class LocalWindow {
public:
    LocalWindow() {
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        KvPlayerManager *manager = fixture.Init();
        manager->SetUpdateServerUrl(QStringLiteral("http://127.0.0.1:9"));
        qApp->setStyleSheet(ApplicationStyleSheet(*manager));
        CreatePlayListDataBases();
    }
    // Builds and shows the window; false when it was not exposed.
    bool Build(const MainWindowTimings &timings = MainWindowTimings()) {
        KvPlayer::Options options = TestWindowOptions(fixture);
        options.timings = timings;
        window = std::make_unique<KvPlayer>(options);
        QMetaObject::invokeMethod(window.get(), "HideInitialView");
        window->show();
        return QTest::qWaitForWindowExposed(window.get());
    }

    // The window's timer of that member name.
    const QTimer *Timer(const char *name) const {
        for (const QTimer *timer : window->Timers()) {
            if (timer->objectName() == QLatin1String(name)) {
                return timer;
            }
        }
        return nullptr;
    }

    // A mouse event at local, in the window's coordinates, with the global
    // position the window system gives it.
    void Mouse(QEvent::Type type, const QPoint &local, Qt::MouseButton button = Qt::NoButton,
               Qt::MouseButtons buttons = Qt::NoButton) {
        MouseAt(type, local, window->mapToGlobal(local), button, buttons);
    }
    void MouseAt(QEvent::Type type, const QPoint &local, const QPoint &global,
                 Qt::MouseButton button, Qt::MouseButtons buttons) {
        QMouseEvent event(type, local, global, button, buttons, Qt::NoModifier);
        QApplication::sendEvent(window.get(), &event);
    }
    // The middle of the picture, in the window's coordinates.
    QPoint Picture() const {
        return window->VideoView->mapTo(window.get(), window->VideoView->rect().center());
    }
    // The middle of the title bar, in the window's coordinates.
    QPoint TitleBar() const {
        return window->TitleWidget->mapTo(window.get(), window->TitleWidget->rect().center());
    }

    PlayerFixture fixture;
    // Goes before the fixture's settings singleton.
    std::unique_ptr<KvPlayer> window;
};

} // namespace tavello::test

#endif
