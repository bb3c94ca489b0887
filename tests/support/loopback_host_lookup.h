// The connectivity check's host look-up kept on this machine: every host
// resolves to 127.0.0.1 while the flag is set, and is not found otherwise.
// The flag must outlive the window that uses the look-up.
#ifndef TAVELLO_TESTS_SUPPORT_LOOPBACK_HOST_LOOKUP_H
#define TAVELLO_TESTS_SUPPORT_LOOPBACK_HOST_LOOKUP_H

#include <QHostAddress>
#include <QHostInfo>
#include <QString>

#include <atomic>
#include <functional>

namespace tavello::test {

inline std::function<QHostInfo(const QString &)>
LoopbackHostLookup(const std::atomic<bool> &online) {
    return [&online](const QString &) {
        QHostInfo info;
        if (online) {
            info.setAddresses({QHostAddress(QHostAddress::LocalHost)});
        } else {
            info.setError(QHostInfo::HostNotFound);
        }
        return info;
    };
}

} // namespace tavello::test

#endif
