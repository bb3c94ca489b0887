// What a TLS server presents: its certificate chain and private key.
#ifndef TAVELLO_TEST_SUPPORT_TLS_IDENTITY_H
#define TAVELLO_TEST_SUPPORT_TLS_IDENTITY_H

#include <QList>
#include <QSslCertificate>
#include <QSslKey>

namespace tavello::test {

struct TlsIdentity {
    QList<QSslCertificate> chain;
    QSslKey key;
};

} // namespace tavello::test

#endif
