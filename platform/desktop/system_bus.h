// A connection of its own to the system bus, at the address the
// environment names at the time of the call (DBUS_SYSTEM_BUS_ADDRESS), or
// at the standard one. libdbus reads that variable once per process; this
// reads it on every connection, so a test can put a bus daemon of its own
// in place for each case.
#ifndef TAVELLO_PLATFORM_DESKTOP_SYSTEM_BUS_H
#define TAVELLO_PLATFORM_DESKTOP_SYSTEM_BUS_H

#include <QDBusConnection>
#include <QString>

namespace tavello::desktop {

// Check isConnected(); QDBusConnection::disconnectFromBus(name) ends it.
QDBusConnection connectToSystemBus(const QString &name);

} // namespace tavello::desktop

#endif
