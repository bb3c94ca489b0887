// One scripted answer of the loopback HTTP(S) server: status, headers, body,
// how the body is framed and how it is delivered.
#ifndef TAVELLO_TEST_SUPPORT_LOOPBACK_ROUTE_H
#define TAVELLO_TEST_SUPPORT_LOOPBACK_ROUTE_H

#include <QByteArray>
#include <QList>
#include <QPair>

#include <utility>

namespace tavello::test {

struct LoopbackRoute {
    int status = 200;
    // Sent after the status line and the framing header.
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;
    // "Transfer-Encoding: chunked" instead of "Content-Length".
    bool chunked = false;
    // The connection is closed after this many bytes of the framed body
    // (negative: the whole body is sent).
    int closeAfterBytes = -1;
    // Headers only, then silence until the server ends.
    bool stallAfterHeaders = false;
    // The framed body in pieces of trickleBytes, one every trickleMs
    // (0: all at once).
    int trickleBytes = 0;
    int trickleMs = 0;
    // Pieces after the first wait for LoopbackHttpServer::ReleasePieces
    // instead of a timer.
    bool holdPieces = false;

    static LoopbackRoute Body(QByteArray body) {
        LoopbackRoute route;
        route.body = std::move(body);
        return route;
    }
    static LoopbackRoute Chunked(QByteArray body) {
        LoopbackRoute route = Body(std::move(body));
        route.chunked = true;
        return route;
    }
    // A redirection with a small body of its own, which the client must
    // not keep.
    static LoopbackRoute Redirect(int status, QByteArray location) {
        LoopbackRoute route = Body("moved\n");
        route.status = status;
        route.headers.append({"Location", std::move(location)});
        return route;
    }
    static LoopbackRoute Status(int status) {
        LoopbackRoute route = Body("status page\n");
        route.status = status;
        return route;
    }
};

} // namespace tavello::test

#endif
