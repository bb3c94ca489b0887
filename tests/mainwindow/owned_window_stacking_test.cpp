// The player's own stacking on an X server without a window manager: its
// overlays stay above the main window when the main window is raised (a
// lost signal does so), when an overlay is lowered, and when an overlay is
// shown again after the main window came up; a window of another program
// over the player stays over its overlays. Each window is read from the
// server's own stack.
#include "owned_window_stacking.h"
#include "x_screen_windows.h"

#include <QApplication>
#include <QWidget>
#include <QX11Info>
#include <QtTest>

#include <cstdlib>

namespace {

// The places of the windows in the server's stack, bottom first; -1 for a
// window not shown. A round trip on the program's own connection first:
// the server has then carried out every request the program made.
QList<int> Places(std::initializer_list<const QWidget *> windows) {
    QCoreApplication::processEvents();
    xcb_connection_t *own = QX11Info::connection();
    std::free(xcb_get_input_focus_reply(own, xcb_get_input_focus(own), nullptr));
    const QList<xcb_window_t> stack = tavello::test::ShownWindowStack();
    QList<int> places;
    for (const QWidget *window : windows) {
        places.append(stack.indexOf(static_cast<xcb_window_t>(window->internalWinId())));
    }
    return places;
}

QString Text(const QList<int> &places) {
    QStringList texts;
    for (int place : places) {
        texts.append(QString::number(place));
    }
    return texts.join(QLatin1Char(' '));
}

bool Ascending(const QList<int> &places) {
    for (int i = 0; i < places.size(); ++i) {
        if (places[i] < 0 || (i > 0 && places[i] <= places[i - 1])) {
            return false;
        }
    }
    return true;
}

} // namespace

class OwnedWindowStackingTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        if (tavello::test::WindowManagerRuns()) {
            QSKIP("a window manager keeps the stacking on this screen");
        }
    }

    void overlaysStayAboveTheMainWindow() {
        QWidget owner;
        owner.setGeometry(100, 100, 600, 400);
        new OwnedWindowStacking(owner);
        auto *strip = new QWidget(&owner, Qt::FramelessWindowHint | Qt::Dialog);
        auto *menu = new QWidget(&owner, Qt::FramelessWindowHint | Qt::Dialog);
        strip->setGeometry(100, 100, 50, 200);
        menu->setGeometry(160, 100, 200, 300);
        owner.show();
        strip->show();
        menu->show();
        QVERIFY(QTest::qWaitForWindowExposed(menu));
        const QList<int> shown = Places({&owner, strip, menu});
        QVERIFY2(Ascending(shown), qPrintable(Text(shown)));

        // The main window comes up: its windows with it, in their order.
        owner.raise();
        const QList<int> raised = Places({&owner, strip, menu});
        QVERIFY2(Ascending(raised), qPrintable(Text(raised)));

        // An overlay goes down: below the other overlay, above the main
        // window.
        menu->lower();
        const QList<int> lowered = Places({&owner, menu, strip});
        QVERIFY2(Ascending(lowered), qPrintable(Text(lowered)));

        // Hidden, the main window raised, shown again: on top.
        strip->hide();
        owner.raise();
        strip->show();
        const QList<int> again = Places({&owner, menu, strip});
        QVERIFY2(Ascending(again), qPrintable(Text(again)));
    }

    // A window the player does not own (another program's, as far as the
    // stacking goes) that came over the player stays over it when an
    // overlay is shown or raised; the main window raised by the player
    // itself comes up with its overlays.
    void anotherWindowOverThePlayerStaysOverIt() {
        QWidget owner;
        owner.setGeometry(100, 100, 600, 400);
        new OwnedWindowStacking(owner);
        auto *strip = new QWidget(&owner, Qt::FramelessWindowHint | Qt::Dialog);
        auto *panel = new QWidget(&owner, Qt::FramelessWindowHint | Qt::Dialog);
        strip->setGeometry(150, 400, 400, 80);
        panel->setGeometry(120, 300, 560, 180);
        owner.show();
        strip->show();
        QVERIFY(QTest::qWaitForWindowExposed(strip));
        QWidget other;
        other.setGeometry(400, 300, 400, 300);
        other.show();
        QVERIFY(QTest::qWaitForWindowExposed(&other));
        const QList<int> covered = Places({&owner, strip, &other});
        QVERIFY2(Ascending(covered), qPrintable(Text(covered)));

        panel->show();
        const QList<int> shownUnder = Places({&owner, strip, panel, &other});
        QVERIFY2(Ascending(shownUnder), qPrintable(Text(shownUnder)));

        strip->raise();
        const QList<int> raisedUnder = Places({&owner, panel, strip, &other});
        QVERIFY2(Ascending(raisedUnder), qPrintable(Text(raisedUnder)));

        owner.raise();
        const QList<int> broughtUp = Places({&other, &owner, panel, strip});
        QVERIFY2(Ascending(broughtUp), qPrintable(Text(broughtUp)));
    }
};

QTEST_MAIN(OwnedWindowStackingTest)
#include "owned_window_stacking_test.moc"
