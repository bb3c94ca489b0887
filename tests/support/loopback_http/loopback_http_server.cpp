/*
 * Listens on a loopback port and gives each accepted socket, plain or TLS when an identity was
 * passed in, to a LoopbackConnection, which comes back through RouteFor for its answer. RouteFor
 * records the target before looking it up, so Requests also lists targets that got a 404. Start
 * must succeed before Url is used, as the port is known only then.
 */
#include "loopback_http/loopback_http_server.h"

#include "loopback_http/loopback_connection.h"

#include <QHostAddress>
#include <QSslSocket>

#include <utility>

namespace tavello::test {

LoopbackHttpServer::LoopbackHttpServer() = default;

LoopbackHttpServer::LoopbackHttpServer(TlsIdentity identity) : m_identity(std::move(identity)) {}

LoopbackHttpServer::~LoopbackHttpServer() {
    close();
}

bool LoopbackHttpServer::Start() {
    return listen(QHostAddress::LocalHost, 0);
}

QString LoopbackHttpServer::Url(const QString &target) const {
    return QStringLiteral("%1://127.0.0.1:%2%3")
        .arg(m_identity ? QStringLiteral("https") : QStringLiteral("http"))
        .arg(serverPort())
        .arg(target);
}

void LoopbackHttpServer::SetRoute(const QByteArray &target, LoopbackRoute route) {
    m_routes.insert(target, std::move(route));
}

LoopbackRoute LoopbackHttpServer::RouteFor(const QByteArray &target) {
    m_requests.append(target);
    auto found = m_routes.constFind(target);
    if (found == m_routes.constEnd()) {
        return LoopbackRoute::Status(404);
    }
    return *found;
}

void LoopbackHttpServer::incomingConnection(qintptr descriptor) {
    QTcpSocket *socket = nullptr;
    if (m_identity) {
        auto *tls = new QSslSocket(this);
        tls->setLocalCertificateChain(m_identity->chain);
        tls->setPrivateKey(m_identity->key);
        tls->setProtocol(QSsl::SecureProtocols);
        socket = tls;
    } else {
        socket = new QTcpSocket(this);
    }
    if (!socket->setSocketDescriptor(descriptor)) {
        delete socket;
        return;
    }
    // The socket owns the connection object, so no pointer is kept. It is made before the
    // handshake starts, so that its slots are connected before decrypted data can arrive.
    new LoopbackConnection(socket, *this);
    if (m_identity) {
        static_cast<QSslSocket *>(socket)->startServerEncryption();
    }
}

} // namespace tavello::test
