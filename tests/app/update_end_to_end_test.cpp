// The update flow over HTTPS with the test authority trusted through the
// test hook: the update manager reads a description that names a newer
// player and two stick sub-variants, and the two download managers fetch
// the installer (behind a redirection) and the image of sub-variant b2.
// With a server certificate from an authority nobody trusts, every step
// fails and nothing is saved.
#include "download_log.h"
#include "kv_network_manager.h"
#include "kv_update_manager.h"
#include "loopback_http/loopback_http_server.h"
#include "loopback_http/test_certificates.h"
#include "payload_files.h"
#include "recording_update_settings.h"
#include "update_signal_log.h"
#include "verified_request.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using tavello::test::LoopbackHttpServer;
using tavello::test::LoopbackRoute;
using tavello::test::TestCertificates;

namespace {

// Upper limit for one wait. qWaitFor returns as soon as its condition holds, so a long limit costs
// time only when a test fails.
constexpr int kWaitMs = 30000;

} // namespace

class UpdateEndToEndTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void fetchesDescriptionInstallerAndStickImage_data();
    void fetchesDescriptionInstallerAndStickImage();
};

void UpdateEndToEndTest::initTestCase() {
    const TestCertificates &certificates = TestCertificates::Shared();
    QVERIFY2(certificates.Error().isEmpty(), qPrintable(certificates.Error()));
    // Only this authority is added. The certificate from UntrustedLoopback() in the second row
    // therefore has no trusted issuer, and its connections must fail.
    TrustAuthoritiesForTests({certificates.TrustedAuthority()});
}

void UpdateEndToEndTest::fetchesDescriptionInstallerAndStickImage_data() {
    QTest::addColumn<bool>("trusted");
    QTest::newRow("test authority trusted") << true;
    QTest::newRow("untrusted authority") << false;
}

// Both rows run the same check and the same two downloads; they differ in the certificate the
// server shows and in the results expected at the end.
void UpdateEndToEndTest::fetchesDescriptionInstallerAndStickImage() {
    QFETCH(bool, trusted);
    const TestCertificates &certificates = TestCertificates::Shared();
    LoopbackHttpServer server(trusted ? certificates.Loopback() : certificates.UntrustedLoopback());
    QVERIFY(server.Start());
    QTemporaryDir data;
    QVERIFY(data.isValid());

    // The three bodies have different sizes, so a file saved from the wrong route cannot compare
    // equal below.
    const QByteArray installer = Payload(700 * 1024, 1);
    const QByteArray imageA1 = Payload(96 * 1024, 2);
    const QByteArray imageB2 = Payload(128 * 1024, 3);
    // The addresses go in with a single arg() call, which does not search the inserted text for
    // place markers, so a %20 inside an address stays as it is. The two firmware entries differ in
    // version, url and subvariant.
    const QString description =
        QStringLiteral("<?xml version='1.0' encoding='UTF-8'?>\n"
                       "<update><windows>\n"
                       " <Player>\n"
                       "  <entry product='Tavello TV Player' date='2024-06-01' version='1.4.0.0'>\n"
                       "   <download url='%1'/>\n"
                       "  </entry>\n"
                       " </Player>\n"
                       " <Stick>\n"
                       "  <entry product='Stick' date='2024-05-20'>\n"
                       "   <firmware version='5.1' manufactid='7' url='%2' hardwareversion='2'\n"
                       "             variant='1' subvariant='A1' loadersequencenumber='3'/>\n"
                       "   <firmware version='5.2' manufactid='7' url='%3' hardwareversion='2'\n"
                       "             variant='1' subvariant='b2' loadersequencenumber='3'/>\n"
                       "  </entry>\n"
                       " </Stick>\n"
                       "</windows></update>\n")
            .arg(server.Url("/software/player/Tavello%20TV%20Player%20Setup.exe"),
                 server.Url("/software/stick/a1.img"), server.Url("/software/stick/b2.img"));
    server.SetRoute("/software/updates/usb-pc/update%20Tavello%20TV%20Player.xml",
                    LoopbackRoute::Body(description.toUtf8()));
    server.SetRoute("/software/player/Tavello%20TV%20Player%20Setup.exe",
                    LoopbackRoute::Redirect(302, "/mirror/Tavello%20TV%20Player%20Setup.exe"));
    server.SetRoute("/mirror/Tavello%20TV%20Player%20Setup.exe", LoopbackRoute::Body(installer));
    server.SetRoute("/software/stick/a1.img", LoopbackRoute::Body(imageA1));
    server.SetRoute("/software/stick/b2.img", LoopbackRoute::Body(imageB2));

    RecordingUpdateSettings settings;
    // The address is set with plain blanks, while the route above is keyed with %20: the request
    // must reach the server in encoded form to find the description.
    settings.updateXmlUrl = server.Url("/software/updates/usb-pc/update Tavello TV Player.xml");
    KvUpdateManager updates(settings, nullptr, KvUpdateManager::kDefaultWatchdogMs,
                            [](const QString &) { return QStringLiteral("1.3.9.0"); });
    // The log is made before CheckUpdate so that it hears the check's signals from the first one
    // on.
    UpdateSignalLog updateLog(updates);
    updates.CheckUpdate();
    QVERIFY(QTest::qWaitFor([&] { return updateLog.Ends() > 0; }, kWaitMs));

    // Both managers save below the same folder, so the list of files checked at the end covers the
    // two downloads together.
    KvNetWorkManager playerDownloader(data.path());
    KvNetWorkManager stickDownloader(data.path());
    DownloadLog playerLog(playerDownloader);
    DownloadLog stickLog(stickDownloader);
    QString stickPath;
    QString installerPath;
    // After a failed check the manager has no addresses to give. The untrusted row names the
    // server's files directly, so that the downloads meet the certificate themselves. In the
    // trusted row "B2" must find the entry written as "b2".
    const QString stickUrl =
        trusted ? updates.GetStickUrlBySubvariant("B2") : server.Url("/software/stick/b2.img");
    const QString playerUrl =
        trusted ? updates.GetPlayerUrl()
                : server.Url("/software/player/Tavello%20TV%20Player%20Setup.exe");
    stickDownloader.DownloadFile(stickUrl, stickPath);
    playerDownloader.DownloadFile(playerUrl, installerPath);
    // Both downloads run side by side. The wait asks for the logged end and for the idle state of
    // both managers, so the checks below do not look at a transfer still under way.
    QVERIFY(QTest::qWaitFor(
        [&] {
            return playerLog.Ended() && stickLog.Ended() && !playerDownloader.IsDownloading() &&
                   !stickDownloader.IsDownloading();
        },
        kWaitMs));

    const QString downloads = data.path() + "/Download/";
    if (trusted) {
        QCOMPARE(updateLog.seen, (QStringList{"update", "succeeded"}));
        QCOMPARE(settings.playerDates, QStringList{"2024-06-01"});
        QCOMPARE(settings.deviceDates, QStringList{"2024-05-20"});
        QCOMPARE(playerLog.succeeded, 1);
        QCOMPARE(stickLog.succeeded, 1);
        // The saved name is the last part of the address with %20 turned into blanks. The
        // redirection's target ends in the same name, so this holds whichever of the two addresses
        // supplies it.
        QCOMPARE(installerPath, downloads + "Tavello TV Player Setup.exe");
        QCOMPARE(stickPath, downloads + "b2.img");
        QVERIFY(FileBytes(installerPath) == installer);
        QVERIFY(FileBytes(stickPath) == imageB2);
        // Sorting by character code puts "T" before "b", which is the order expected below. The
        // full list also shows that a1.img was not fetched and that no partial file stayed behind.
        QStringList saved = QDir(downloads).entryList(QDir::Files);
        saved.sort();
        QCOMPARE(saved, (QStringList{"Tavello TV Player Setup.exe", "b2.img"}));
    } else {
        QCOMPARE(updateLog.seen, QStringList{"error: Internet abnormal"});
        // No description was read, so there is no address from one.
        QCOMPARE(updates.GetPlayerUrl(), QString());
        QVERIFY(settings.playerDates.isEmpty());
        QCOMPARE(playerLog.succeeded, 0);
        QCOMPARE(stickLog.succeeded, 0);
        // The count is exact: one failed download leaves two entries in the log's errors.
        QCOMPARE(playerLog.errors.size(), 2);
        QCOMPARE(stickLog.errors.size(), 2);
        QCOMPARE(QDir(downloads).entryList(QDir::Files), QStringList());
        // The TLS handshake fails before any HTTP request is sent, so the server has none to
        // record, not even for the description.
        QVERIFY(server.Requests().isEmpty());
    }
}

QTEST_GUILESS_MAIN(UpdateEndToEndTest)
#include "update_end_to_end_test.moc"
