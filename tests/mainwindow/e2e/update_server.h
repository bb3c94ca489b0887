// The update server of the scenarios: HTTPS on 127.0.0.1 with the test
// authority trusted by the running program, the address of the update
// description pointed at it, and the run put online, so that the
// connectivity check's first connected report fetches the description.
#ifndef TAVELLO_TESTS_MAINWINDOW_E2E_UPDATE_SERVER_H
#define TAVELLO_TESTS_MAINWINDOW_E2E_UPDATE_SERVER_H

#include "loopback_http/loopback_http_server.h"

#include <QByteArray>
#include <QString>

#include <memory>

namespace tavello::test {

// Null, with the reason in the test log, when the certificates cannot be
// made or the server cannot listen.
std::unique_ptr<LoopbackHttpServer> StartUpdateServer();

// The description served at "<server>/x/update Tavello TV Player.xml", the
// program's update address set to "<server>/x", the run online; true once
// the program has read the description.
bool ServeDescriptionOnline(LoopbackHttpServer &server, const QByteArray &description);

} // namespace tavello::test

#endif
