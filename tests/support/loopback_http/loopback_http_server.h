// An HTTP or HTTPS server on 127.0.0.1 with a port of its own, answering
// GET requests from a table of scripted routes (LoopbackRoute), for the
// network tests. It runs on the thread that made it; that thread's event
// loop must run while a client talks to it.
#ifndef TAVELLO_TEST_SUPPORT_LOOPBACK_HTTP_SERVER_H
#define TAVELLO_TEST_SUPPORT_LOOPBACK_HTTP_SERVER_H

#include "loopback_http/loopback_route.h"
#include "loopback_http/tls_identity.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QTcpServer>

#include <optional>

namespace tavello::test {

class LoopbackHttpServer : public QTcpServer {
    Q_OBJECT
public:
    // Plain HTTP.
    LoopbackHttpServer();
    // HTTPS, presenting identity.
    explicit LoopbackHttpServer(TlsIdentity identity);
    ~LoopbackHttpServer() override;

    // Listens on 127.0.0.1 with a port the system chooses.
    bool Start();
    quint16 Port() const { return serverPort(); }
    // "http://127.0.0.1:<port>" or "https://..." followed by target.
    QString Url(const QString &target) const;

    // The answer to a request target (path and query as the client sends
    // them, e.g. "/update%20x.bin?t=1"). Targets without a route get 404.
    void SetRoute(const QByteArray &target, LoopbackRoute route);
    LoopbackRoute RouteFor(const QByteArray &target);

    // The request targets received, in order.
    QList<QByteArray> Requests() const { return m_requests; }

    // Lets every connection whose route holds its pieces send count more.
    void ReleasePieces(int count = 1) { emit PiecesReleased(count); }

signals:
    void PiecesReleased(int count);

protected:
    void incomingConnection(qintptr descriptor) override;

private:
    std::optional<TlsIdentity> m_identity;
    QHash<QByteArray, LoopbackRoute> m_routes;
    QList<QByteArray> m_requests;
};

} // namespace tavello::test

#endif
