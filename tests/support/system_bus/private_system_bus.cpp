/*
 * Gives a test a bus daemon of its own and a login1 service on it. PrivateSystemBus starts the
 * daemon and points the environment variable at it; Login1Double then connects to the address it
 * is given and exports a Login1Manager living on a worker thread. Inhibit runs on that thread
 * while the test reads the records from its own, so both sides take the manager's mutex.
 */
#include "private_system_bus.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QMutexLocker>

#include <atomic>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

namespace tavello::test {

namespace {

const char *const kSystemBusVariable = "DBUS_SYSTEM_BUS_ADDRESS";

} // namespace

PrivateSystemBus::PrivateSystemBus() {
    // Lets the destructor remove a variable that was unset instead of leaving it set but empty.
    hadAddress_ = qEnvironmentVariableIsSet(kSystemBusVariable);
    previousAddress_ = qgetenv(kSystemBusVariable);
    daemon_.start(QStringLiteral("dbus-daemon"),
                  {QStringLiteral("--session"), QStringLiteral("--nofork"),
                   QStringLiteral("--print-address")});
    if (!daemon_.waitForStarted(10000) || !daemon_.waitForReadyRead(10000)) {
        // The variable stays as it was when the daemon does not start or prints nothing in time.
        return;
    }
    address_ = QString::fromUtf8(daemon_.readLine()).trimmed();
    qputenv(kSystemBusVariable, address_.toUtf8());
}

PrivateSystemBus::~PrivateSystemBus() {
    if (hadAddress_) {
        qputenv(kSystemBusVariable, previousAddress_);
    } else {
        qunsetenv(kSystemBusVariable);
    }
    if (daemon_.state() != QProcess::NotRunning) {
        daemon_.terminate();
        daemon_.waitForFinished(10000);
    }
}

bool LockReleased(int readEnd) {
    pollfd watched{readEnd, POLLIN, 0};
    // A zero timeout makes this a snapshot: it does not wait for the holder to close.
    return poll(&watched, 1, 0) == 1 && (watched.revents & (POLLHUP | POLLIN)) != 0;
}

Login1Manager::~Login1Manager() {
    for (int readEnd : readEnds_) {
        close(readEnd);
    }
}

QList<InhibitCall> Login1Manager::calls() {
    QMutexLocker lock(&mutex_);
    return calls_;
}

int Login1Manager::lastLockReadEnd() {
    QMutexLocker lock(&mutex_);
    return readEnds_.isEmpty() ? -1 : readEnds_.last();
}

QDBusUnixFileDescriptor Login1Manager::Inhibit(const QString &what, const QString &who,
                                               const QString &why, const QString &mode) {
    int ends[2] = {-1, -1};
    if (pipe2(ends, O_CLOEXEC) != 0) {
        // No pipe means an invalid descriptor in the reply and no recorded call.
        return {};
    }
    // The reply carries a copy of the write end; ours closes at once.
    QDBusUnixFileDescriptor lock(ends[1]);
    close(ends[1]);
    QMutexLocker guard(&mutex_);
    calls_.append({what, who, why, mode});
    readEnds_.append(ends[0]);
    return lock;
}

Login1Double::Login1Double(const QString &address) {
    static std::atomic<int> made{0};
    connectionName_ = QStringLiteral("tavello-login1-double-%1").arg(made.fetch_add(1));
    manager_ = std::make_unique<Login1Manager>();
    // Moved before the object is registered, so that calls run on the worker thread from the first
    // one.
    manager_->moveToThread(&thread_);
    thread_.start();
    QDBusConnection bus = QDBusConnection::connectToBus(address, connectionName_);
    registered_ = bus.isConnected() &&
                  bus.registerObject(QStringLiteral("/org/freedesktop/login1"), manager_.get(),
                                     QDBusConnection::ExportAllSlots) &&
                  bus.registerService(QStringLiteral("org.freedesktop.login1"));
}

Login1Double::~Login1Double() {
    // Leaving the bus first stops new calls; the thread must have ended before the manager is
    // destroyed with the members.
    QDBusConnection::disconnectFromBus(connectionName_);
    thread_.quit();
    thread_.wait();
}

bool Login1Double::AnnounceSleep(bool starting) {
    QDBusMessage signal = QDBusMessage::createSignal(
        QStringLiteral("/org/freedesktop/login1"), QStringLiteral("org.freedesktop.login1.Manager"),
        QStringLiteral("PrepareForSleep"));
    signal << starting;
    return QDBusConnection(connectionName_).send(signal);
}

} // namespace tavello::test
