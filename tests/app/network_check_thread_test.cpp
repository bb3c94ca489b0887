// The connectivity check with "localhost", with a look-up that finds
// nothing and with one that blocks until the test lets it go.
#include "kv_network_check_thread.h"

#include <QElapsedTimer>
#include <QHostAddress>
#include <QList>
#include <QSemaphore>
#include <QtTest>

#include <atomic>

namespace {

// Upper limit of each wait in real milliseconds; a passing run does not use it up.
constexpr int kWaitMs = 20000;

// The results as the GUI thread receives them.
class ResultLog : public QObject {
public:
    // The log lives in the main thread, so a signal from the checking thread is queued and reaches
    // the list only while events are handled. That is why the list needs no lock.
    explicit ResultLog(KvNetWorkCheckThread &check) {
        connect(&check, &KvNetWorkCheckThread::NetworkConnect, this,
                [this](bool connected) { results.append(connected); });
    }
    QList<bool> results;
};

// A default QHostInfo holds no address, which the check has to report as not connected.
QHostInfo NothingFound(const QString &) {
    return QHostInfo();
}

enum class Lookup { Localhost, NothingFound };

} // namespace

// Lets the enum travel through the test table, which stores its values as QVariant.
Q_DECLARE_METATYPE(Lookup)

class NetworkCheckThreadTest : public QObject {
    Q_OBJECT
private slots:
    void reportsTheLookUpOfEveryPass_data();
    void reportsTheLookUpOfEveryPass();
    void stopDuringALookUpReportsItPausesOnceMoreAndEnds();
};

void NetworkCheckThreadTest::reportsTheLookUpOfEveryPass_data() {
    QTest::addColumn<Lookup>("lookup");
    QTest::addColumn<bool>("connected");
    QTest::newRow("localhost") << Lookup::Localhost << true;
    QTest::newRow("nothing found") << Lookup::NothingFound << false;
}

void NetworkCheckThreadTest::reportsTheLookUpOfEveryPass() {
    QFETCH(Lookup, lookup);
    QFETCH(bool, connected);
    const KvNetWorkCheckThread::Resolver resolve =
        lookup == Lookup::Localhost ? KvNetWorkCheckThread::Resolver(&QHostInfo::fromName)
                                    : KvNetWorkCheckThread::Resolver(&NothingFound);
    KvNetWorkCheckThread check(nullptr, QStringLiteral("localhost"), resolve, 20);
    ResultLog log(check);
    check.start();
    // Three results show that the thread goes on after its first pass.
    QVERIFY(QTest::qWaitFor([&] { return log.results.size() >= 3; }, kWaitMs));
    check.Stop();
    QVERIFY(check.wait(kWaitMs));
    // Results queued before the thread ended are delivered here, so the loop below checks them
    // too.
    QCoreApplication::processEvents();
    for (bool result : log.results) {
        QCOMPARE(result, connected);
    }
}

void NetworkCheckThreadTest::stopDuringALookUpReportsItPausesOnceMoreAndEnds() {
    const int intervalMs = 100;
    QSemaphore entered;
    QSemaphore gate;
    // Counted in the checking thread and read in the main thread, hence atomic.
    std::atomic<int> lookups{0};
    auto blocking = [&](const QString &) {
        ++lookups;
        entered.release();
        gate.acquire();
        QHostInfo found;
        found.setAddresses({QHostAddress(QHostAddress::LocalHost)});
        return found;
    };
    KvNetWorkCheckThread check(nullptr, QStringLiteral("localhost"), blocking, intervalMs);
    ResultLog log(check);
    QSignalSpy finished(&check, &QThread::finished);
    check.start();
    // Once this succeeds the look-up is waiting at the gate, so the Stop below is certain to fall
    // in the middle of it.
    QVERIFY(entered.tryAcquire(1, kWaitMs));

    check.Stop();
    QElapsedTimer sinceRelease;
    // The timer starts before the gate opens, so the measured time cannot miss any part of the
    // pause.
    sinceRelease.start();
    gate.release();
    QVERIFY(check.wait(kWaitMs));

    // The thread still sits out its 100 ms pause after the look-up, although Stop was called
    // before.
    QVERIFY(sinceRelease.elapsed() >= intervalMs);
    QVERIFY(
        QTest::qWaitFor([&] { return !log.results.isEmpty() && finished.size() == 1; }, kWaitMs));
    QCOMPARE(log.results, QList<bool>{true});
    // A second look-up would mean that another pass had begun after Stop.
    QCOMPARE(lookups.load(), 1);
}

QTEST_GUILESS_MAIN(NetworkCheckThreadTest)
#include "network_check_thread_test.moc"
