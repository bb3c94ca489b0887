// SIGTERM, SIGINT and SIGHUP become one call each on the thread of the
// watcher, from its event loop; afterwards the earlier handlers are back.
#include "session_end_watcher.h"

#include <QCoreApplication>
#include <QtTest>

#include <csignal>

namespace {

void RecordingHandler(int) {}

} // namespace

class SessionEndWatcherTest : public QObject {
    Q_OBJECT

private slots:
    void signalsBecomeCallsOnTheLoop() {
        int calls = 0;
        tavello::desktop::SessionEndWatcher watcher([&calls] { ++calls; });
        for (int signal : {SIGTERM, SIGINT, SIGHUP}) {
            const int before = calls;
            raise(signal);
            // The call comes from the event loop, never from the handler.
            QCOMPARE(calls, before);
            QTRY_COMPARE_WITH_TIMEOUT(calls, before + 1, 60000);
        }
    }

    void earlierHandlersComeBack() {
        struct sigaction own {};
        own.sa_handler = RecordingHandler;
        sigemptyset(&own.sa_mask);
        struct sigaction earlier {};
        sigaction(SIGHUP, &own, &earlier);
        {
            tavello::desktop::SessionEndWatcher watcher([] {});
            struct sigaction during {};
            sigaction(SIGHUP, nullptr, &during);
            QVERIFY(during.sa_handler != RecordingHandler);
        }
        struct sigaction after {};
        sigaction(SIGHUP, nullptr, &after);
        QVERIFY(after.sa_handler == RecordingHandler);
        sigaction(SIGHUP, &earlier, nullptr);
    }
};

QTEST_GUILESS_MAIN(SessionEndWatcherTest)
#include "session_end_watcher_test.moc"
