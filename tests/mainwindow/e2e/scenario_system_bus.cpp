#include "scenario_system_bus.h"

#include "system_bus.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QStringList>
#include <QThread>

#include <cstdio>

namespace tavello::test {

namespace {

const char *const kControlService = "org.tavello.test.ScenarioLogind";
const char *const kControlPath = "/org/tavello/test/ScenarioLogind";
// Must equal the text in LogindControl's Q_CLASSINFO, since calls are addressed to this interface
// by name.
const char *const kControlInterface = "org.tavello.test.ScenarioLogind";
// Four texts per Inhibit call: what, who, why, mode.
constexpr int kTextsPerCall = 4;

// The launcher's side: what a run may ask of the stand-in. It answers on a
// thread of its own, since the launcher's main thread waits for the run.
class LogindControl : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.tavello.test.ScenarioLogind")

public:
    explicit LogindControl(Login1Double &logind) : logind_(logind) {}

public slots:
    // A flat string list crosses D-Bus without a registered type of its own: two calls travel as
    // eight texts, in the field order the reader relies on.
    QStringList InhibitCalls() {
        QStringList texts;
        for (const InhibitCall &call : logind_.manager().calls()) {
            texts << call.what << call.who << call.why << call.mode;
        }
        return texts;
    }
    bool LastLockHeld() {
        const int readEnd = logind_.manager().lastLockReadEnd();
        return readEnd >= 0 && !LockReleased(readEnd);
    }
    bool AnnounceSleep(bool starting) { return logind_.AnnounceSleep(starting); }

private:
    Login1Double &logind_;
};

// The launcher's stand-in and its control, registered on the bus.
class LauncherLogind {
public:
    explicit LauncherLogind(const QString &address) : logind_(address), control_(logind_) {
        control_.moveToThread(&thread_);
        thread_.start();
        QDBusConnection bus = QDBusConnection::connectToBus(address, connectionName_);
        // The service name comes last in the chain, so a caller that finds the name also finds the
        // object behind it.
        registered_ = logind_.registered() && bus.isConnected() &&
                      bus.registerObject(QString::fromLatin1(kControlPath), &control_,
                                         QDBusConnection::ExportAllSlots) &&
                      bus.registerService(QString::fromLatin1(kControlService));
    }
    ~LauncherLogind() {
        QDBusConnection::disconnectFromBus(connectionName_);
        // The thread must have ended before the members go, because destroying a running QThread
        // aborts the process.
        thread_.quit();
        thread_.wait();
    }

    LauncherLogind(const LauncherLogind &) = delete;
    LauncherLogind &operator=(const LauncherLogind &) = delete;

    bool registered() const { return registered_; }

private:
    const QString connectionName_ = QStringLiteral("tavello-scenario-logind-control");
    // Declared before control_, which keeps a reference to it and so must be destroyed first.
    Login1Double logind_;
    LogindControl control_;
    QThread thread_;
    bool registered_ = false;
};

// A run's side: one call of the control, blocking; an error reply when the
// scenario has no bus.
QDBusMessage CallControl(const char *method, const QVariantList &arguments = {}) {
    static const QString connectionName = QStringLiteral("tavello-scenario-logind");
    QDBusConnection bus = QDBusConnection(connectionName);
    // The first call connects; later calls find the open connection by its name.
    if (!bus.isConnected()) {
        bus = desktop::connectToSystemBus(connectionName);
    }
    QDBusMessage call = QDBusMessage::createMethodCall(
        QString::fromLatin1(kControlService), QString::fromLatin1(kControlPath),
        QString::fromLatin1(kControlInterface), QString::fromLatin1(method));
    call.setArguments(arguments);
    return bus.call(call, QDBus::Block, 10000);
}

// An error reply also gives false, so only Available() tells a missing bus from a real "no".
bool BoolReply(const QDBusMessage &reply) {
    return reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty() &&
           reply.arguments().first().toBool();
}

} // namespace

int RunPlayerScenarioOnPrivateSystemBus(int argc, char **argv,
                                        std::initializer_list<QObject *> runs,
                                        const MainWindowTimings &timings) {
    if (!IsScenarioLauncher()) {
        return RunPlayerScenario(argc, argv, runs, timings);
    }
    // The daemon's process and the bus connections want an application
    // object; the runs' own arguments stay as they are.
    static int launcherArgc = 1;
    // Static because QCoreApplication keeps using argc and argv for as long as it lives.
    static char *launcherArgv[] = {argv[0], nullptr};
    const QCoreApplication application(launcherArgc, launcherArgv);
    const PrivateSystemBus bus;
    if (bus.address().isEmpty()) {
        std::fprintf(stderr, "dbus-daemon did not start: the cases on the system bus skip\n");
        // Set before the runs start, since they inherit the launcher's environment.
        qputenv("DBUS_SYSTEM_BUS_ADDRESS", "unix:path=/nonexistent/tavello-system-bus");
        return RunPlayerScenario(argc, argv, runs, timings);
    }
    const LauncherLogind logind(bus.address());
    if (!logind.registered()) {
        std::fprintf(stderr, "the logind stand-in could not register on the scenario's bus\n");
        return 1;
    }
    return RunPlayerScenario(argc, argv, runs, timings);
}

bool ScenarioLogind::Available() {
    return CallControl("LastLockHeld").type() == QDBusMessage::ReplyMessage;
}

QList<InhibitCall> ScenarioLogind::InhibitCalls() {
    const QDBusMessage reply = CallControl("InhibitCalls");
    QList<InhibitCall> calls;
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) {
        return calls;
    }
    const QStringList texts = reply.arguments().first().toStringList();
    // Eight texts give calls at 0 and 4; an incomplete group at the end would be dropped.
    for (int at = 0; at + kTextsPerCall <= texts.size(); at += kTextsPerCall) {
        calls.append({texts[at], texts[at + 1], texts[at + 2], texts[at + 3]});
    }
    return calls;
}

bool ScenarioLogind::LastLockHeld() {
    return BoolReply(CallControl("LastLockHeld"));
}

bool ScenarioLogind::AnnounceSleep(bool starting) {
    return BoolReply(CallControl("AnnounceSleep", {starting}));
}

} // namespace tavello::test

#include "scenario_system_bus.moc"
