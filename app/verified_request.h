// Requests to the service's servers. The server's certificate chain is
// verified against the system's trusted authorities and only the protocols
// Qt counts as secure are offered. Redirections are left to the caller,
// which decides which of them it follows.
#ifndef TAVELLO_APP_VERIFIED_REQUEST_H
#define TAVELLO_APP_VERIFIED_REQUEST_H

#include <QList>
#include <QNetworkRequest>
#include <QSslCertificate>
#include <QUrl>

QNetworkRequest MakeVerifiedRequest(const QUrl &url);

// For tests only: authorities that requests made from now on trust besides
// the system's. There is no option or environment variable behind it, so
// the program cannot widen its own trust; an empty list ends the extra trust.
void TrustAuthoritiesForTests(const QList<QSslCertificate> &authorities);

#endif
