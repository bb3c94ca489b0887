/*
 * Collects one request until the blank line that ends its headers, asks the server for the route
 * of its target and writes the answer that the route scripts. The status line and headers go out
 * first; the framed body then waits in m_unsent and leaves through SendPiece, paced by the timer
 * or by the server's PiecesReleased signal. Sending the last piece closes the socket, whose
 * disconnected signal deletes it together with this child object.
 */
#include "loopback_http/loopback_connection.h"

#include "loopback_http/loopback_http_server.h"

#include <QList>

namespace tavello::test {

namespace {

constexpr int kChunkBytes = 100;

QByteArray ReasonPhrase(int status) {
    switch (status) {
    case 200:
        return "OK";
    case 301:
        return "Moved Permanently";
    case 302:
        return "Found";
    case 404:
        return "Not Found";
    case 500:
        return "Internal Server Error";
    default:
        return "Status";
    }
}

QByteArray ChunkedBody(const QByteArray &body) {
    QByteArray framed;
    // Chunk sizes are written in hexadecimal: a body of 250 bytes becomes chunks headed 64, 64 and
    // 32. An empty body yields the closing zero chunk alone.
    for (int at = 0; at < body.size(); at += kChunkBytes) {
        const QByteArray chunk = body.mid(at, kChunkBytes);
        framed += QByteArray::number(chunk.size(), 16) + "\r\n" + chunk + "\r\n";
    }
    return framed + "0\r\n\r\n";
}

} // namespace

LoopbackConnection::LoopbackConnection(QTcpSocket *socket, LoopbackHttpServer &server)
    : QObject(socket), m_socket(socket), m_server(server) {
    connect(m_socket, &QTcpSocket::readyRead, this, &LoopbackConnection::ReadRequest);
    connect(m_socket, &QTcpSocket::disconnected, m_socket, &QObject::deleteLater);
    connect(&m_trickle, &QTimer::timeout, this, &LoopbackConnection::SendPiece);
}

void LoopbackConnection::ReadRequest() {
    m_request += m_socket->readAll();
    // A request may arrive in several reads, so the bytes gather until the headers are complete;
    // anything after the answered request is ignored.
    if (m_answered || !m_request.contains("\r\n\r\n")) {
        return;
    }
    m_answered = true;
    const QList<QByteArray> requestLine = m_request.left(m_request.indexOf("\r\n")).split(' ');
    const QByteArray target = requestLine.value(1);
    Answer(m_server.RouteFor(target));
}

void LoopbackConnection::Answer(const LoopbackRoute &route) {
    QByteArray head =
        "HTTP/1.1 " + QByteArray::number(route.status) + ' ' + ReasonPhrase(route.status) + "\r\n";
    if (route.chunked) {
        head += "Transfer-Encoding: chunked\r\n";
    } else {
        head += "Content-Length: " + QByteArray::number(route.body.size()) + "\r\n";
    }
    head += "Connection: close\r\n";
    for (const auto &header : route.headers) {
        head += header.first + ": " + header.second + "\r\n";
    }
    m_socket->write(head + "\r\n");
    if (route.stallAfterHeaders) {
        return;
    }
    m_unsent = route.chunked ? ChunkedBody(route.body) : route.body;
    if (route.closeAfterBytes >= 0) {
        // The cut comes after the framing, so Content-Length still announces the whole body and
        // the client can notice the loss.
        m_unsent.truncate(route.closeAfterBytes);
    }
    m_pieceBytes = route.trickleBytes > 0 ? route.trickleBytes : m_unsent.size();
    SendPiece();
    // SendPiece has already closed the socket when nothing is left, so no timer or signal is
    // needed.
    if (m_unsent.isEmpty()) {
        return;
    }
    if (route.holdPieces) {
        connect(&m_server, &LoopbackHttpServer::PiecesReleased, this,
                &LoopbackConnection::SendReleasedPieces);
    } else {
        m_trickle.start(route.trickleMs);
    }
}

void LoopbackConnection::SendReleasedPieces(int count) {
    for (int piece = 0; piece < count && !m_unsent.isEmpty(); ++piece) {
        SendPiece();
    }
}

void LoopbackConnection::SendPiece() {
    m_socket->write(m_unsent.left(m_pieceBytes));
    m_socket->flush();
    m_unsent.remove(0, m_pieceBytes);
    if (m_unsent.isEmpty()) {
        m_trickle.stop();
        m_socket->disconnectFromHost();
    }
}

} // namespace tavello::test
