// One client connection of the loopback server: reads one request, answers
// it as its route says and closes the connection.
#ifndef TAVELLO_TEST_SUPPORT_LOOPBACK_CONNECTION_H
#define TAVELLO_TEST_SUPPORT_LOOPBACK_CONNECTION_H

#include "loopback_http/loopback_route.h"

#include <QByteArray>
#include <QObject>
#include <QTcpSocket>
#include <QTimer>

namespace tavello::test {

class LoopbackHttpServer;

class LoopbackConnection : public QObject {
    Q_OBJECT
public:
    // Becomes a child of socket; both go when the connection closes.
    LoopbackConnection(QTcpSocket *socket, LoopbackHttpServer &server);

private:
    void ReadRequest();
    void Answer(const LoopbackRoute &route);
    void SendPiece();
    void SendReleasedPieces(int count);

    QTcpSocket *m_socket;
    LoopbackHttpServer &m_server;
    QByteArray m_request;
    bool m_answered = false;
    // What is left of the framed body, and the size of each piece.
    QByteArray m_unsent;
    int m_pieceBytes = 0;
    QTimer m_trickle;
};

} // namespace tavello::test

#endif
