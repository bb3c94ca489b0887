// Certificates for the HTTPS tests, made at test time with the openssl
// command line: a test authority that the tests trust through the program's
// test hook, a second authority that is never trusted, and server
// identities signed by them.
#ifndef TAVELLO_TEST_SUPPORT_TEST_CERTIFICATES_H
#define TAVELLO_TEST_SUPPORT_TEST_CERTIFICATES_H

#include "loopback_http/tls_identity.h"

#include <QSslCertificate>
#include <QString>

namespace tavello::test {

class TestCertificates {
public:
    // Made once per test program.
    static const TestCertificates &Shared();

    // Empty when every certificate was made; otherwise what failed.
    QString Error() const { return m_error; }

    // The authority the tests trust.
    QSslCertificate TrustedAuthority() const { return m_trustedAuthority; }
    // For IP 127.0.0.1 and DNS localhost, signed by the trusted authority.
    TlsIdentity Loopback() const { return m_loopback; }
    // The same names, signed by the authority that is never trusted.
    TlsIdentity UntrustedLoopback() const { return m_untrustedLoopback; }
    // For another name only ("other.tavello.example"), signed by the
    // trusted authority.
    TlsIdentity OtherName() const { return m_otherName; }

private:
    TestCertificates();

    QString m_error;
    QSslCertificate m_trustedAuthority;
    TlsIdentity m_loopback;
    TlsIdentity m_untrustedLoopback;
    TlsIdentity m_otherName;
};

} // namespace tavello::test

#endif
