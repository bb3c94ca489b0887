// A dbus-daemon of the test's own, made the system bus of the process
// (DBUS_SYSTEM_BUS_ADDRESS) for as long as it runs, and a stand-in for
// logind on it: org.freedesktop.login1 with the manager's Inhibit, which
// records the call and hands out one end of a pipe, and the
// PrepareForSleep signal. The stand-in answers on a thread of its own, so
// a caller that blocks on the GUI thread is answered.
#ifndef TAVELLO_TESTS_SUPPORT_SYSTEM_BUS_PRIVATE_SYSTEM_BUS_H
#define TAVELLO_TESTS_SUPPORT_SYSTEM_BUS_PRIVATE_SYSTEM_BUS_H

#include <QDBusUnixFileDescriptor>
#include <QMutex>
#include <QObject>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QThread>

#include <memory>

namespace tavello::test {

class PrivateSystemBus {
public:
    // Starts the daemon; address() is empty when dbus-daemon could not run.
    PrivateSystemBus();
    // Ends the daemon; the system bus address goes back to what it was.
    ~PrivateSystemBus();

    PrivateSystemBus(const PrivateSystemBus &) = delete;
    PrivateSystemBus &operator=(const PrivateSystemBus &) = delete;

    const QString &address() const { return address_; }

private:
    QProcess daemon_;
    QString address_;
    QByteArray previousAddress_;
    bool hadAddress_ = false;
};

// One Inhibit call as logind received it.
struct InhibitCall {
    QString what;
    QString who;
    QString why;
    QString mode;
};

// Whether every copy of a lock's descriptor is closed: the read end of its
// pipe then reads end of file.
bool LockReleased(int readEnd);

class Login1Manager : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.login1.Manager")

public:
    ~Login1Manager() override;

    QList<InhibitCall> calls();
    // The read end of the last lock's pipe: it reads end of file once
    // every copy of the lock's descriptor is closed; -1 before a call.
    int lastLockReadEnd();

public slots:
    QDBusUnixFileDescriptor Inhibit(const QString &what, const QString &who, const QString &why,
                                    const QString &mode);

private:
    QMutex mutex_;
    QList<InhibitCall> calls_;
    QList<int> readEnds_;
};

class Login1Double {
public:
    // Registers the service on the bus at address; registered() says
    // whether that worked.
    explicit Login1Double(const QString &address);
    ~Login1Double();

    Login1Double(const Login1Double &) = delete;
    Login1Double &operator=(const Login1Double &) = delete;

    bool registered() const { return registered_; }
    Login1Manager &manager() { return *manager_; }
    // Announces the start (true) or the end (false) of a sleep.
    bool AnnounceSleep(bool starting);

private:
    QString connectionName_;
    QThread thread_;
    std::unique_ptr<Login1Manager> manager_;
    bool registered_ = false;
};

} // namespace tavello::test

#endif
