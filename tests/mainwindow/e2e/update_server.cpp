/*
 * Sets up a loopback HTTPS server and has the running player read an update description from it;
 * the server must be started first, which also makes its test authority trusted.
 */
#include "update_server.h"

#include "player_harness.h"

#include "kv_player_manager.h"
#include "kv_update_manager.h"
#include "loopback_http/test_certificates.h"
#include "verified_request.h"

#include <QSignalSpy>

namespace tavello::test {

namespace {

constexpr int kDescriptionWaitMs = 60000;

} // namespace

std::unique_ptr<LoopbackHttpServer> StartUpdateServer() {
    const TestCertificates &certificates = TestCertificates::Shared();
    if (!certificates.Error().isEmpty()) {
        qWarning("test certificates: %s", qPrintable(certificates.Error()));
        return nullptr;
    }
    TrustAuthoritiesForTests({certificates.TrustedAuthority()});
    auto server = std::make_unique<LoopbackHttpServer>(certificates.Loopback());
    if (!server->Start()) {
        qWarning("the update server does not listen");
        return nullptr;
    }
    return server;
}

bool ServeDescriptionOnline(LoopbackHttpServer &server, const QByteArray &description) {
    // %20 encodes the spaces of the file name, and /x matches the base address set next.
    server.SetRoute("/x/update%20Tavello%20TV%20Player.xml", LoopbackRoute::Body(description));
    KvPlayerManager::GetInstance()->SetUpdateServerUrl(server.Url(QStringLiteral("/x")));
    auto *updates = PlayerHarness::Window().findChild<KvUpdateManager *>();
    QSignalSpy described(updates, &KvUpdateManager::DownloadConfigFileSucceedSig);
    // Going online comes last, because the fetch it sets off needs the route, the address and the
    // spy in place.
    PlayerHarness::SetOnline(true);
    // False when no signal arrives within the 60 seconds.
    return described.wait(kDescriptionWaitMs);
}

} // namespace tavello::test
