/*
 * Set() asks logind for the lock over a short-lived bus connection and stores a duplicate of the
 * descriptor that comes back. A stored value of -1 means nothing is held; closing the stored
 * descriptor is what gives the lock up, and the destructor goes the same way through Set(false).
 */
#include "keep_awake.h"

#include "system_bus.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusUnixFileDescriptor>
#include <QString>

#include <atomic>
#include <fcntl.h>
#include <unistd.h>

namespace tavello::desktop {

namespace {

// A connection of its own for the one call, closed right after it: the
// lock lives in the descriptor, not in the connection.
QString newConnectionName() {
    static std::atomic<int> made{0};
    return QStringLiteral("tavello-keep-awake-%1").arg(made.fetch_add(1));
}

// The inhibitor's descriptor (a copy of our own), or -1.
int TakeInhibitor() {
    const QString name = newConnectionName();
    int descriptor = -1;
    {
        // The inner block ends this handle's life before disconnectFromBus drops the named
        // connection.
        QDBusConnection bus = connectToSystemBus(name);
        if (bus.isConnected()) {
            QDBusMessage call = QDBusMessage::createMethodCall(
                QStringLiteral("org.freedesktop.login1"), QStringLiteral("/org/freedesktop/login1"),
                QStringLiteral("org.freedesktop.login1.Manager"), QStringLiteral("Inhibit"));
            call << QStringLiteral("sleep:idle") << QStringLiteral("Tavello TV Player")
                 << QStringLiteral("Watching television") << QStringLiteral("block");
            const QDBusMessage reply = bus.call(call, QDBus::Block, 5000);
            if (reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty()) {
                const auto lock = reply.arguments().first().value<QDBusUnixFileDescriptor>();
                if (lock.isValid()) {
                    // The reply's descriptor is closed along with its wrapper object, so a
                    // duplicate is needed to outlive this function; close-on-exec keeps programs
                    // started later from holding the lock on.
                    descriptor = fcntl(lock.fileDescriptor(), F_DUPFD_CLOEXEC, 0);
                }
            }
        }
    }
    QDBusConnection::disconnectFromBus(name);
    return descriptor;
}

} // namespace

KeepAwake::~KeepAwake() {
    Set(false);
}

bool KeepAwake::Set(bool on) {
    // After a failed attempt the descriptor is still -1, so the next Set(true) asks again.
    if (on && descriptor_ < 0) {
        descriptor_ = TakeInhibitor();
    } else if (!on && descriptor_ >= 0) {
        close(descriptor_);
        descriptor_ = -1;
    }
    return Held();
}

} // namespace tavello::desktop
