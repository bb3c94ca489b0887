// A top-level window sent somewhere ends there on the X server, also when Qt
// believed it there already: the notice of an older request (made here as a
// window manager makes it) told Qt so while the request of a move in
// between was still to be carried out. The server's own answer decides.
#include "top_level_move.h"
#include "wait_with_events.h"
#include "window_position_sync.h"

#include <QWidget>
#include <QWindow>
#include <QX11Info>
#include <QtTest>

#include <xcb/xcb.h>

#include <cstdlib>
#include <optional>

namespace {

using tavello::test::WaitWithEvents;

constexpr std::chrono::seconds kBound(10);

// Once the server has carried out every request Qt made, tells Qt the
// window stands at `at`, with the notice a window manager sends when it
// moves a window.
void AnnounceOlderPosition(const QWidget &window, const QPoint &at) {
    xcb_connection_t *connection = QX11Info::connection();
    std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
    const auto id = static_cast<xcb_window_t>(window.internalWinId());
    xcb_configure_notify_event_t notice{};
    notice.response_type = XCB_CONFIGURE_NOTIFY;
    notice.event = id;
    notice.window = id;
    notice.x = static_cast<int16_t>(at.x());
    notice.y = static_cast<int16_t>(at.y());
    notice.width = static_cast<uint16_t>(window.width());
    notice.height = static_cast<uint16_t>(window.height());
    xcb_send_event(connection, 0, id, XCB_EVENT_MASK_STRUCTURE_NOTIFY,
                   reinterpret_cast<const char *>(&notice));
    xcb_flush(connection);
}

std::optional<QPoint> OnServer(const QWidget &window) {
    return WindowPositionSync::ServerPosition(*window.windowHandle());
}

} // namespace

class TopLevelMoveTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        if (!QX11Info::isPlatformX11()) {
            QSKIP("needs an X server");
        }
    }

    void endsWhereSentOnTheServer_data() {
        QTest::addColumn<bool>("believedThere");
        // The drag's last move announced after the placement's request that
        // followed it: Qt would drop the move back.
        QTest::newRow("Qt believes it there, another request on its way") << true;
        QTest::newRow("Qt believes it elsewhere") << false;
    }

    void endsWhereSentOnTheServer() {
        QFETCH(bool, believedThere);
        const QPoint start(100, 100);
        const QPoint between(300, 200);
        const QPoint target(200, 150);
        QWidget window(nullptr, Qt::FramelessWindowHint | Qt::Dialog);
        window.setGeometry(QRect(start, QSize(200, 150)));
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QVERIFY(WaitWithEvents(
            "the window at its start on the server and in Qt",
            [&] { return OnServer(window) == start && window.pos() == start; }, kBound));

        window.move(between);
        if (believedThere) {
            AnnounceOlderPosition(window, target);
            QVERIFY(WaitWithEvents(
                "Qt to take the older notice", [&] { return window.pos() == target; }, kBound));
        }
        MoveTopLevel(window, target);
        QVERIFY(WaitWithEvents(
            "the window at the place sent to on the server, Qt agreeing",
            [&] { return OnServer(window) == target && window.pos() == target; }, kBound));
    }
};

QTEST_MAIN(TopLevelMoveTest)
#include "top_level_move_test.moc"
