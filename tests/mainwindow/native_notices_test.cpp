// The platform's notices as the window passes them to the receiver: a
// device change from any thread (the udev monitor or sysfs poll, the
// virtual stick) and the end of a sleep announced by logind on a private
// system bus reach the USB event task from the GUI thread; the start of a
// sleep does nothing; without a system bus the window starts all the same.
// The keep-awake lock is asked of logind once. A resize of the video area
// before the first switch asks nothing of the play-control task.
//
// The USB event task's and the play-control task's inboxes are the call
// recorder's (linked with --wrap).
#include "local_window.h"

#include "call_recorder.h"
#include "global_application.h"
#include "private_system_bus.h"
#include "view_list_items.h"
#include "wait_with_events.h"

#include "device_change_notice.h"
#include "virtual_stick_device.h"

#include "runtime/sm_heap.h"
#include "runtime/sm_task.h"
#include "stick/link/usb_link.h"

#include <QThread>

#include <thread>

using tavello::test::CallRecorder;
using tavello::test::LocalWindow;

namespace {

constexpr uint32_t kPlayControlTask = 0x7e57;

// USB event commands with one byte: 1 when sent from the GUI thread.
CallRecorder g_usbEvents;
// Play-control requests with their data.
CallRecorder g_playRequests;

bool OnGuiThread(const tavello::test::RecordedCall &call) {
    return call.data.size() == 1 && call.data[0] == 1;
}

} // namespace

extern "C" {

int __wrap_UsbEvent_SendMsg(uint32_t command) {
    const uint8_t onGuiThread = QThread::currentThread() == qApp->thread() ? 1 : 0;
    g_usbEvents.record(command, &onGuiThread, 1);
    return 1;
}

uint32_t __wrap_PlayControl_GetTaskId(void) {
    return kPlayControlTask;
}

int __real_SM_SendQueueByTaskid(uint32_t taskId, const void *msg);
int __wrap_SM_SendQueueByTaskid(uint32_t taskId, const void *msg) {
    if (taskId != kPlayControlTask) {
        return __real_SM_SendQueueByTaskid(taskId, msg);
    }
    const auto *request = static_cast<const SM_TaskMsg *>(msg);
    g_playRequests.record(request->cmd, request->data, request->len);
    SM_Free(request->data);
    return 1;
}

} // extern "C"

class NativeNoticesTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<LocalWindow> local_;

    void Build() {
        local_.reset(); // one settings singleton at a time
        local_ = std::make_unique<LocalWindow>();
        QVERIFY(local_->Build());
    }

private slots:
    void init() {
        g_usbEvents.clear();
        g_playRequests.clear();
    }
    void cleanup() { local_.reset(); }

    // First in the run: the keep-awake lock is the process's, taken by the
    // first window.
    void resumeResetsTheStickAndTheLockIsTakenOnce() {
        tavello::test::PrivateSystemBus bus;
        if (bus.address().isEmpty()) {
            QSKIP("dbus-daemon is missing: install the Debian package dbus-daemon");
        }
        tavello::test::Login1Double logind(bus.address());
        QVERIFY(logind.registered());
        Build();
        Build(); // a second window keeps the process's lock
        const QList<tavello::test::InhibitCall> inhibits = logind.manager().calls();
        QCOMPARE(inhibits.size(), 1);
        QCOMPARE(inhibits[0].what, QStringLiteral("sleep:idle"));
        QCOMPARE(inhibits[0].who, QStringLiteral("Tavello TV Player"));
        QCOMPARE(inhibits[0].mode, QStringLiteral("block"));

        QVERIFY(logind.AnnounceSleep(true));
        QVERIFY(logind.AnnounceSleep(false));
        QTRY_COMPARE(g_usbEvents.count(USB_EVENT_CMD_RESET), size_t(1));
        QVERIFY(OnGuiThread(g_usbEvents.calls(USB_EVENT_CMD_RESET).front()));
        QCOMPARE(g_usbEvents.calls().size(), size_t(1));
        local_.reset();
    }

    void deviceChangeFromAnyThread() {
        Build();
        std::thread([] { tavello::desktop::raiseDeviceChange(); }).join();
        QTRY_COMPARE(g_usbEvents.count(USB_EVENT_CMD_CHECK_DEVICE), size_t(1));
        QVERIFY(OnGuiThread(g_usbEvents.calls().front()));

        // The virtual stick raises the same notice when it comes and goes.
        auto stick = tavello::vstick::VirtualStickDevice::create({});
        std::thread([stick] {
            stick->plug();
            stick->unplug();
        }).join();
        QTRY_COMPARE(g_usbEvents.count(USB_EVENT_CMD_CHECK_DEVICE), size_t(3));

        // The window gone, nobody hears the notice.
        local_.reset();
        tavello::desktop::raiseDeviceChange();
        QVERIFY(tavello::test::SettleThreadsAndEvents("the notice", std::chrono::seconds(20)));
        QCOMPARE(g_usbEvents.count(USB_EVENT_CMD_CHECK_DEVICE), size_t(3));
    }

    void withoutASystemBusTheWindowStarts() {
        qputenv("DBUS_SYSTEM_BUS_ADDRESS", "unix:path=/nonexistent/tavello-system-bus");
        QTest::ignoreMessage(QtDebugMsg, "no system bus: no resume notice and no keep-awake lock");
        Build();
        QVERIFY(local_->window->isVisible());
    }

    // Nothing plays before the first switch: a resize of the video area
    // asks nothing of the play-control task.
    void videoResizeBeforeTheFirstSwitch() {
        Build();
        local_->window->resize(1500, 900);
        QTRY_COMPARE(local_->window->size(), QSize(1500, 900));
        QVERIFY(tavello::test::SettleThreadsAndEvents("the resize", std::chrono::seconds(20)));
        QCOMPARE(g_playRequests.calls().size(), size_t(0));
    }
};

int main(int argc, char **argv) {
    GlobalApplication application(argc, argv);
    // No test reaches a system bus of the machine.
    qputenv("DBUS_SYSTEM_BUS_ADDRESS", "unix:path=/nonexistent/tavello-system-bus");
    RegisterViewListItems();
    NativeNoticesTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "native_notices_test.moc"
