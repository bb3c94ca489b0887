// The platform's notices as the running player passes them to the
// receiver. The stick pulled out raises the device-change notice, which the
// window hands to the receiver's USB event task from the GUI thread, and
// the no-stick page shows; plugged in again, the stick comes in (event 5),
// its module gets ready (7) and the picture comes back. The end of a sleep,
// announced by the logind stand-in on the scenario's own system bus, has
// the USB event task reset the stick and find it again. The window asked
// logind once for its keep-awake lock and still holds it.
//
// The commands to the USB event task pass a recorder on their way (linked
// with --wrap): the device-change notice shows in nothing but that call,
// as the receiver would also find the unplugged stick through its failed
// transfers.
#include "demo_services.h"
#include "player_harness.h"
#include "scenario_system_bus.h"
#include "status_pages.h"

#include "call_recorder.h"

#include "start/layer.h"

#include "runtime/event.h"
#include "stick/link/usb_link.h"

#include <QSignalSpy>
#include <QTest>

#include <atomic>
#include <thread>

using namespace tavello::test;

namespace {

// Upper bound only: the stick's start and its resets under the sanitizers.
constexpr int kWaitMs = 120000;

// The commands sent to the USB event task from the GUI thread, where the
// window's notices send them (the receiver's own come from its threads).
CallRecorder &g_windowCommands = lastingRecorder();
std::atomic<std::thread::id> g_guiThread{};

size_t WindowCommands(uint32_t command) {
    return g_windowCommands.count(command);
}

// Whether the stick events reported so far hold these, in this order.
bool StickEventsFollow(const QSignalSpy &spy, std::initializer_list<unsigned int> expected) {
    auto next = expected.begin();
    for (const QList<QVariant> &event : spy) {
        if (next != expected.end() && event.at(0).toUInt() == *next) {
            ++next;
        }
    }
    return next == expected.end();
}

} // namespace

extern "C" {

int __real_UsbEvent_SendMsg(uint32_t command);
int __wrap_UsbEvent_SendMsg(uint32_t command) {
    if (std::this_thread::get_id() == g_guiThread.load()) {
        g_windowCommands.record(command, nullptr, 0);
    }
    return __real_UsbEvent_SendMsg(command);
}

} // extern "C"

class DeviceNoticesTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        g_guiThread = std::this_thread::get_id();
        QVERIFY(PlayerHarness::LoadSavedListAndPlay());
    }

    void unplugRaisesTheNoticeAndShowsTheNoStickPage() {
        QSignalSpy stick(&PlayerHarness::Controller(), &KvController::StickPullOutSig);
        const size_t checksBefore = WindowCommands(USB_EVENT_CMD_CHECK_DEVICE);
        PlayerHarness::Stick().unplug();
        QTRY_VERIFY_WITH_TIMEOUT(WindowCommands(USB_EVENT_CMD_CHECK_DEVICE) > checksBefore,
                                 kWaitMs);
        QTRY_VERIFY_WITH_TIMEOUT(StickEventsFollow(stick, {EVENT_STICK_OUT}), kWaitMs);
        QTRY_VERIFY_WITH_TIMEOUT(ShownNoStickPage() != nullptr, kWaitMs);
        QVERIFY(QTest::qWaitForWindowExposed(ShownNoStickPage()));
        PlayerHarness::Screenshot(QStringLiteral("no-stick.png"));
    }

    void replugBringsTheStickAndThePictureBack() {
        QSignalSpy stick(&PlayerHarness::Controller(), &KvController::StickPullOutSig);
        const size_t checksBefore = WindowCommands(USB_EVENT_CMD_CHECK_DEVICE);
        PlayerHarness::Stick().plug();
        QTRY_VERIFY_WITH_TIMEOUT(StickEventsFollow(stick, {EVENT_STICK_IN, EVENT_STICK_READY}),
                                 kWaitMs);
        QVERIFY(WindowCommands(USB_EVENT_CMD_CHECK_DEVICE) > checksBefore);
        QTRY_VERIFY_WITH_TIMEOUT(ShownNoStickPage() == nullptr, kWaitMs);
        const auto problems = WaitForCurrentServicePicture();
        QVERIFY2(problems.empty(), ProblemText(problems).constData());
    }

    // The start of a sleep asks nothing of the receiver; its end one reset,
    // after which the stick enumerates anew and plays again.
    void resumeResetsTheStickAndFindsItAgain() {
        if (!ScenarioLogind::Available()) {
            QSKIP("dbus-daemon is missing: install the Debian package dbus-daemon");
        }
        QSignalSpy stick(&PlayerHarness::Controller(), &KvController::StickPullOutSig);
        const uint32_t enumeration = PlayerHarness::Stick().enumeration();
        QVERIFY(enumeration != 0);
        QVERIFY(ScenarioLogind::AnnounceSleep(true));
        QVERIFY(ScenarioLogind::AnnounceSleep(false));
        QTRY_COMPARE_WITH_TIMEOUT(WindowCommands(USB_EVENT_CMD_RESET), size_t(1), kWaitMs);
        QTRY_VERIFY_WITH_TIMEOUT(PlayerHarness::Stick().enumeration() > enumeration, kWaitMs);
        QTRY_VERIFY_WITH_TIMEOUT(
            StickEventsFollow(stick, {EVENT_STICK_OUT, EVENT_STICK_IN, EVENT_STICK_READY}),
            kWaitMs);
        const auto problems = WaitForCurrentServicePicture();
        QVERIFY2(problems.empty(), ProblemText(problems).constData());
        QCOMPARE(WindowCommands(USB_EVENT_CMD_RESET), size_t(1));
    }

    void theKeepAwakeLockWasTakenOnceAndIsHeld() {
        if (!ScenarioLogind::Available()) {
            QSKIP("dbus-daemon is missing: install the Debian package dbus-daemon");
        }
        const QList<InhibitCall> calls = ScenarioLogind::InhibitCalls();
        QCOMPARE(calls.size(), 1);
        QCOMPARE(calls[0].what, QStringLiteral("sleep:idle"));
        QCOMPARE(calls[0].who, QStringLiteral("Tavello TV Player"));
        QCOMPARE(calls[0].mode, QStringLiteral("block"));
        QVERIFY(ScenarioLogind::LastLockHeld());
    }
};

int main(int argc, char **argv) {
    DeviceNoticesTest tests;
    return RunPlayerScenarioOnPrivateSystemBus(argc, argv, {&tests});
}

#include "device_notices_test.moc"
