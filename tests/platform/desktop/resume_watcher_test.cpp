// The resume watcher against a bus daemon of the test's own, standing in for
// the system bus: logind's PrepareForSleep(false) is one call, (true) none;
// without a bus the watcher is inert.
#include "resume_watcher.h"

#include "private_system_bus.h"

#include <QtTest>

#include <atomic>

class ResumeWatcherTest : public QObject {
    Q_OBJECT

private slots:
    void theEndOfASleepIsOneCall() {
        tavello::test::PrivateSystemBus bus;
        QVERIFY2(!bus.address().isEmpty(), "no dbus-daemon");
        std::atomic<int> resumes{0};
        tavello::desktop::ResumeWatcher watcher([&resumes] { ++resumes; });
        QVERIFY(watcher.listening());
        tavello::test::Login1Double logind(bus.address());
        QVERIFY(logind.registered());
        QVERIFY(logind.AnnounceSleep(true));
        QVERIFY(logind.AnnounceSleep(false));
        QTRY_COMPARE_WITH_TIMEOUT(resumes.load(), 1, 20000);
        QVERIFY(logind.AnnounceSleep(false));
        QTRY_COMPARE_WITH_TIMEOUT(resumes.load(), 2, 20000);
    }

    void withoutASystemBusItIsInert() {
        qputenv("DBUS_SYSTEM_BUS_ADDRESS", "unix:path=/nonexistent/tavello-bus");
        tavello::desktop::ResumeWatcher watcher([] { QFAIL("a resume without a bus"); });
        QVERIFY(!watcher.listening());
    }
};

QTEST_GUILESS_MAIN(ResumeWatcherTest)
#include "resume_watcher_test.moc"
