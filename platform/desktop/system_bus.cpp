/*
 * Opens a named connection to the system bus, treating an address variable that is set but empty
 * like one that is unset.
 */
#include "system_bus.h"

namespace tavello::desktop {

QDBusConnection connectToSystemBus(const QString &name) {
    const QByteArray address = qgetenv("DBUS_SYSTEM_BUS_ADDRESS");
    if (address.isEmpty()) {
        return QDBusConnection::connectToBus(QDBusConnection::SystemBus, name);
    }
    return QDBusConnection::connectToBus(QString::fromUtf8(address), name);
}

} // namespace tavello::desktop
