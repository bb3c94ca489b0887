/*
 * Builds network requests on Qt's default TLS configuration, tightened to demand a valid server
 * certificate. A process-wide list of extra authorities, guarded by a mutex, is added to the
 * requests made while it holds entries.
 */
#include "verified_request.h"

#include <QMutex>
#include <QMutexLocker>
#include <QSslConfiguration>
#include <QSslSocket>

namespace {

QMutex &TestAuthoritiesLock() {
    static QMutex lock;
    return lock;
}

// Hands out a reference to the shared list, so a caller holds TestAuthoritiesLock for as long as
// it uses it.
QList<QSslCertificate> &TestAuthorities() {
    static QList<QSslCertificate> authorities;
    return authorities;
}

} // namespace

QNetworkRequest MakeVerifiedRequest(const QUrl &url) {
    QNetworkRequest request(url);
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    tls.setPeerVerifyMode(QSslSocket::VerifyPeer);
    tls.setProtocol(QSsl::SecureProtocols);
    {
        QMutexLocker held(&TestAuthoritiesLock());
        if (!TestAuthorities().isEmpty()) {
            tls.addCaCertificates(TestAuthorities());
        }
    }
    request.setSslConfiguration(tls);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::ManualRedirectPolicy);
    return request;
}

void TrustAuthoritiesForTests(const QList<QSslCertificate> &authorities) {
    QMutexLocker held(&TestAuthoritiesLock());
    TestAuthorities() = authorities;
}
