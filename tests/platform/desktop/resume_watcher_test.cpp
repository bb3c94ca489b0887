// The resume watcher against a bus daemon of the test's own, standing in for
// the system bus: logind's PrepareForSleep(false) is one call, (true) none;
// without a bus the watcher is inert.
#include "resume_watcher.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QProcess>
#include <QtTest>

#include <atomic>

namespace {

// A bus daemon for the test; its address, empty when it did not start.
QString startBusDaemon(QProcess &daemon) {
    daemon.start("dbus-daemon", {"--session", "--nofork", "--print-address"});
    if (!daemon.waitForStarted(10000) || !daemon.waitForReadyRead(10000)) {
        return {};
    }
    return QString::fromUtf8(daemon.readLine()).trimmed();
}

void announceSleep(QDBusConnection &logind, bool starting) {
    QDBusMessage signal = QDBusMessage::createSignal(
        "/org/freedesktop/login1", "org.freedesktop.login1.Manager", "PrepareForSleep");
    signal << starting;
    QVERIFY(logind.send(signal));
}

} // namespace

class ResumeWatcherTest : public QObject {
    Q_OBJECT

private slots:
    void theEndOfASleepIsOneCall() {
        QProcess daemon;
        const QString address = startBusDaemon(daemon);
        QVERIFY2(!address.isEmpty(), "no dbus-daemon");
        qputenv("DBUS_SYSTEM_BUS_ADDRESS", address.toUtf8());
        std::atomic<int> resumes{0};
        {
            tavello::desktop::ResumeWatcher watcher([&resumes] { ++resumes; });
            QVERIFY(watcher.listening());
            QDBusConnection logind = QDBusConnection::connectToBus(address, "logind");
            QVERIFY(logind.registerService("org.freedesktop.login1"));
            announceSleep(logind, true);
            announceSleep(logind, false);
            QTRY_COMPARE_WITH_TIMEOUT(resumes.load(), 1, 20000);
            announceSleep(logind, false);
            QTRY_COMPARE_WITH_TIMEOUT(resumes.load(), 2, 20000);
            QDBusConnection::disconnectFromBus("logind");
        }
        daemon.terminate();
        daemon.waitForFinished(10000);
    }

    void withoutASystemBusItIsInert() {
        qputenv("DBUS_SYSTEM_BUS_ADDRESS", "unix:path=/nonexistent/tavello-bus");
        tavello::desktop::ResumeWatcher watcher([] { QFAIL("a resume without a bus"); });
        QVERIFY(!watcher.listening());
    }
};

QTEST_GUILESS_MAIN(ResumeWatcherTest)
#include "resume_watcher_test.moc"
