// The download manager against the loopback HTTP(S) server: whole files,
// names, redirections, failures, the watchdog and downloads that cannot
// start.
#include "download_log.h"
#include "kv_network_manager.h"
#include "loopback_http/loopback_http_server.h"
#include "loopback_http/test_certificates.h"
#include "payload_files.h"
#include "verified_request.h"
#include "wait_with_events.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <memory>
#include <sys/resource.h>
#include <unistd.h>

using tavello::test::LoopbackHttpServer;
using tavello::test::LoopbackRoute;
using tavello::test::TestCertificates;

namespace {

// Upper limit of a wait, 20 seconds. The waits return as soon as their condition holds, so a
// passing test does not spend this time.
constexpr int kWaitMs = 20000;

// Runs the event loop until the manager is idle and the log holds a result; false on timeout. Both
// conditions are needed: a log with an earlier error counts as ended while a newer download still
// runs.
bool WaitForEnd(KvNetWorkManager &manager, DownloadLog &log) {
    return QTest::qWaitFor([&] { return !manager.IsDownloading() && log.Ended(); }, kWaitMs);
}

// Qt reports progress at most every 100 ms. Lets the held pieces of a
// route go one by one until a report shows more than received bytes.
bool ReleaseUntilReportAbove(LoopbackHttpServer &server, const DownloadLog &log,
                             qlonglong received) {
    // Bounds the whole loop, not one wait: each turn below takes up to 50 ms.
    QElapsedTimer waited;
    waited.start();
    // A download that has ended sends no further reports, so an ended log gives false at once
    // instead of using up the full wait.
    while (waited.elapsed() < kWaitMs && !log.Ended()) {
        // The check comes before the release, so a report that is already high enough lets no
        // further piece out. If a piece arrives too soon after the last report to get its own, the
        // next turns send more until one is due.
        if (QTest::qWaitFor(
                [&] { return !log.reports.isEmpty() && log.reports.last().first > received; },
                50)) {
            return true;
        }
        server.ReleasePieces(1);
    }
    return false;
}

// A port on 127.0.0.1 where nothing listens.
quint16 ClosedPort() {
    // Port 0 lets the system pick a free port. The number has to be read before close(), since a
    // closed server reports port 0.
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    const quint16 port = probe.serverPort();
    probe.close();
    return port;
}

// Picks one of the four servers of the fixture; ServerFor() maps the value to the server.
enum class Server { Http, Https, UntrustedHttps, OtherNameHttps };
// The redirection chain that starts at /a/x.bin. Ten and Eleven are the number of redirections
// before the body is reached.
enum class Hops { Relative, Absolute, HttpsToHttp, Ten, Eleven, Loop };
enum class Failure {
    NotFound,
    ServerError,
    RefusedPort,
    ClosedMidBody,
    ClosedMidChunks,
    UntrustedAuthority,
    NameMismatch
};
// Why a download cannot start.
enum class Refusal {
    DownloadIsAFile,
    PartIsAFolder,
    ReadOnlyFolder,
    FolderAddress,
    DotDot,
    Ftp,
    Empty
};

} // namespace

// The data rows travel through the Qt meta-type system, which has to know these enums before
// addColumn and QFETCH can use them. The macro must stand at global scope, hence after the unnamed
// namespace.
Q_DECLARE_METATYPE(Server)
Q_DECLARE_METATYPE(Hops)
Q_DECLARE_METATYPE(Failure)
Q_DECLARE_METATYPE(Refusal)

class DownloadManagerTest : public QObject {
    Q_OBJECT
private slots:
    // Qt Test runs this once before the tests, and init() and cleanup() around each data row. A
    // slot ending in _data fills the rows for the slot of the same name, so the two must be
    // renamed together.
    void initTestCase();
    void init();
    void cleanup();

    void downloadsTheWholeFile_data();
    void downloadsTheWholeFile();
    void unknownTotalGivesZeroPercent();
    void reportsPercentages_data();
    void reportsPercentages();
    void savesUnderTheDecodedLastPathComponent_data();
    void savesUnderTheDecodedLastPathComponent();
    void followsOnlyAllowedRedirections_data();
    void followsOnlyAllowedRedirections();
    void failedDownloadLeavesNoFile_data();
    void failedDownloadLeavesNoFile();
    void watchdogAbortsAStallAfterTheHeaders();
    void watchdogKeepsATransferWithProgressBetweenTicks();
    void downloadThatCannotStartMakesNoRequest_data();
    void downloadThatCannotStartMakesNoRequest();
    void failedWriteFailsTheDownload();
    void newDownloadCancelsTheRunningOne();
    void destroyingTheManagerRemovesThePartialFile();

private:
    // The reference is good until cleanup(), which destroys the servers.
    LoopbackHttpServer &ServerFor(Server server);
    // Ends in a slash, so a file name can be appended directly. Needs the folder made by init().
    QString Downloads() const { return m_data->path() + QStringLiteral("/Download/"); }
    // No file and no partial file named name in the download folder.
    bool NothingSaved(const QString &name) const;

    // Made anew by init() for each data row and released by cleanup(); null in initTestCase().
    std::unique_ptr<QTemporaryDir> m_data;
    std::unique_ptr<LoopbackHttpServer> m_http;
    std::unique_ptr<LoopbackHttpServer> m_https;
    std::unique_ptr<LoopbackHttpServer> m_untrusted;
    std::unique_ptr<LoopbackHttpServer> m_otherName;
};

void DownloadManagerTest::initTestCase() {
    const TestCertificates &certificates = TestCertificates::Shared();
    // A failure here keeps Qt Test from running the test functions, so missing certificates show
    // up as one message and not as a series of failed downloads.
    QVERIFY2(certificates.Error().isEmpty(), qPrintable(certificates.Error()));
    // The list holds the trusted authority alone. The authority behind UntrustedLoopback() must
    // stay out of it, or the "untrusted authority" row would lose its reason to fail.
    TrustAuthoritiesForTests({certificates.TrustedAuthority()});
}

// Each row gets an empty folder and four new servers, so files, routes and recorded requests of
// one row cannot change the checks of the next.
void DownloadManagerTest::init() {
    const TestCertificates &certificates = TestCertificates::Shared();
    m_data = std::make_unique<QTemporaryDir>();
    QVERIFY(m_data->isValid());
    // The one server made without a certificate; it speaks plain HTTP. The other three differ in
    // the certificate they present.
    m_http = std::make_unique<LoopbackHttpServer>();
    m_https = std::make_unique<LoopbackHttpServer>(certificates.Loopback());
    m_untrusted = std::make_unique<LoopbackHttpServer>(certificates.UntrustedLoopback());
    m_otherName = std::make_unique<LoopbackHttpServer>(certificates.OtherName());
    QVERIFY(m_http->Start());
    QVERIFY(m_https->Start());
    QVERIFY(m_untrusted->Start());
    QVERIFY(m_otherName->Start());
}

// Runs after a failed test too. The servers go first, then the folder, whose destructor deletes it
// with its contents. reset() on a null pointer does nothing, so an init() that stopped early is
// fine.
void DownloadManagerTest::cleanup() {
    m_http.reset();
    m_https.reset();
    m_untrusted.reset();
    m_otherName.reset();
    m_data.reset();
}

LoopbackHttpServer &DownloadManagerTest::ServerFor(Server server) {
    switch (server) {
    case Server::Http:
        return *m_http;
    case Server::Https:
        return *m_https;
    case Server::UntrustedHttps:
        return *m_untrusted;
    case Server::OtherNameHttps:
        return *m_otherName;
    }
    // The four enumerators have returned by now; this gives the function a value on every path.
    return *m_http;
}

// Looks at the two exact names: for "f.bin" these are Download/f.bin and Download/f.bin.part. A
// file under another name goes unnoticed here.
bool DownloadManagerTest::NothingSaved(const QString &name) const {
    return !QFile::exists(Downloads() + name) && !QFile::exists(Downloads() + name + ".part");
}

// Varies the transport, the framing of the body and the size, from 0 to 300 * 1024 = 307,200
// bytes.
void DownloadManagerTest::downloadsTheWholeFile_data() {
    QTest::addColumn<Server>("server");
    QTest::addColumn<bool>("chunked");
    QTest::addColumn<int>("size");
    QTest::newRow("1,024 bytes over http") << Server::Http << false << 1024;
    QTest::newRow("1,024 bytes over https") << Server::Https << false << 1024;
    QTest::newRow("chunked over https") << Server::Https << true << 1024;
    QTest::newRow("64 kB chunked over http") << Server::Http << true << 64 * 1024;
    QTest::newRow("empty file") << Server::Http << false << 0;
    QTest::newRow("300 kB over https") << Server::Https << false << 300 * 1024;
}

void DownloadManagerTest::downloadsTheWholeFile() {
    QFETCH(Server, server);
    QFETCH(bool, chunked);
    QFETCH(int, size);
    const QByteArray body = Payload(size, size);
    LoopbackHttpServer &host = ServerFor(server);
    host.SetRoute("/files/stick.bin",
                  chunked ? LoopbackRoute::Chunked(body) : LoopbackRoute::Body(body));

    KvNetWorkManager manager(m_data->path());
    DownloadLog log(manager);
    QString localPath;
    manager.DownloadFile(host.Url("/files/stick.bin"), localPath);
    // No events have run since the call, so the path is already set when DownloadFile returns,
    // long before the file is complete.
    QCOMPARE(localPath, Downloads() + "stick.bin");
    QVERIFY(manager.IsDownloading());
    QVERIFY(WaitForEnd(manager, log));

    QCOMPARE(log.errors, QStringList());
    QCOMPARE(log.succeeded, 1);
    QCOMPARE(FileBytes(localPath), body);
    // The partial file has the final name plus ".part" and must be gone after a success.
    QVERIFY(!QFile::exists(localPath + ".part"));
    QVERIFY(!manager.IsDownloading());
    // A chunked body announces no total, and an empty one gives 0 percent, as the "0 of 0" row of
    // reportsPercentages expects. So 100 as the last value is asked of the other rows.
    if (!chunked && size > 0) {
        QVERIFY(!log.percents.isEmpty());
        QCOMPARE(log.percents.last(), 100);
    }
}

// The pieces of a chunked body come one at a time, so the reports before
// the end show the total as unknown.
void DownloadManagerTest::unknownTotalGivesZeroPercent() {
    // 6,400 bytes, which the route below cuts into 64 pieces of 100.
    const QByteArray body = Payload(64 * 100, 4);
    LoopbackRoute route = LoopbackRoute::Chunked(body);
    route.trickleBytes = 100;
    route.holdPieces = true;
    m_https->SetRoute("/chunked.bin", route);

    KvNetWorkManager manager(m_data->path());
    DownloadLog log(manager);
    QString localPath;
    manager.DownloadFile(m_https->Url("/chunked.bin"), localPath);
    // Above 0 means that at least one report with data came while most of the body was still held
    // back.
    QVERIFY(ReleaseUntilReportAbove(*m_https, log, 0));
    // More than the 64 pieces of the body, so the rest goes out without further holding.
    m_https->ReleasePieces(1000);
    QVERIFY(WaitForEnd(manager, log));

    QCOMPARE(log.succeeded, 1);
    QCOMPARE(FileBytes(localPath), body);
    // Equal sizes allow the loop below to match the two lists by index: percents[n] belongs to
    // reports[n].
    QCOMPARE(log.percents.size(), log.reports.size());
    QCOMPARE(log.reports.first().second, -1LL);
    for (int report = 0; report < log.reports.size(); ++report) {
        // A later report may carry a known total, so the rule of 0 percent is checked just for
        // those with -1.
        if (log.reports[report].second == -1) {
            QCOMPARE(log.percents[report], 0);
        }
    }
}

// Covers the edges of the division: a total of 0 must not be divided by, 1 of 3 is cut to 33, and
// a negative total means unknown and gives 0 even with 700 bytes received.
void DownloadManagerTest::reportsPercentages_data() {
    QTest::addColumn<qlonglong>("received");
    QTest::addColumn<qlonglong>("total");
    QTest::addColumn<int>("percent");
    QTest::newRow("0 of 0") << 0LL << 0LL << 0;
    QTest::newRow("512 of 1,024") << 512LL << 1024LL << 50;
    QTest::newRow("1 of 3") << 1LL << 3LL << 33;
    QTest::newRow("unknown total") << 700LL << -1LL << 0;
}

void DownloadManagerTest::reportsPercentages() {
    QFETCH(qlonglong, received);
    QFETCH(qlonglong, total);
    QFETCH(int, percent);
    KvNetWorkManager manager(m_data->path());
    DownloadLog log(manager);
    // Calls the slot by name, without a server. The direct connection runs it before invokeMethod
    // returns, so the log can be read at once; a changed slot name or signature makes the call
    // return false.
    QVERIFY(QMetaObject::invokeMethod(&manager, "updateDataReadProgress", Qt::DirectConnection,
                                      Q_ARG(qlonglong, received), Q_ARG(qlonglong, total)));
    QCOMPARE(log.percents, QList<int>{percent});
    QCOMPARE(log.reports.size(), 1);
    QCOMPARE(log.reports.first().first, received);
    QCOMPARE(log.reports.first().second, total);
}

// The target is what goes into the address, the name is what must appear on disk: the query is
// dropped and %20 becomes a space.
void DownloadManagerTest::savesUnderTheDecodedLastPathComponent_data() {
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("olderFile");
    QTest::newRow("query string") << "/stick/stick-1.bin?t=a%20b"
                                  << "stick-1.bin" << false;
    QTest::newRow("encoded space, older file present") << "/player/update%20x.bin"
                                                       << "update x.bin" << true;
}

void DownloadManagerTest::savesUnderTheDecodedLastPathComponent() {
    QFETCH(QString, target);
    QFETCH(QString, name);
    QFETCH(bool, olderFile);
    const QByteArray body = Payload(1500, 7);
    m_https->SetRoute(target.toUtf8(), LoopbackRoute::Body(body));
    if (olderFile) {
        QVERIFY(QDir().mkpath(Downloads()));
        QFile older(Downloads() + name);
        QVERIFY(older.open(QIODevice::WriteOnly));
        // The older file is longer than the new one, 5,000 against 1,500 bytes, so a leftover tail
        // would show in the comparison. It is closed at the end of this block, before the download
        // starts.
        older.write(Payload(5000, 99));
    }

    KvNetWorkManager manager(m_data->path());
    DownloadLog log(manager);
    QString localPath;
    manager.DownloadFile(m_https->Url(target), localPath);
    QVERIFY(WaitForEnd(manager, log));

    QCOMPARE(log.succeeded, 1);
    QCOMPARE(localPath, Downloads() + name);
    QCOMPARE(FileBytes(Downloads() + name), body);
    // Decoding applies to the file name alone: the server must see the target still encoded, query
    // included, and exactly once.
    QCOMPARE(m_https->Requests(), QList<QByteArray>{target.toUtf8()});
    // The full listing shows that neither a partial file nor a second name, such as one with %20,
    // is left beside the result.
    QCOMPARE(QDir(Downloads()).entryList(QDir::Files), QStringList{name});
}

void DownloadManagerTest::followsOnlyAllowedRedirections_data() {
    QTest::addColumn<Hops>("hops");
    QTest::addColumn<bool>("followed");
    QTest::newRow("relative location") << Hops::Relative << true;
    QTest::newRow("absolute location") << Hops::Absolute << true;
    QTest::newRow("https to http") << Hops::HttpsToHttp << false;
    QTest::newRow("10 hops") << Hops::Ten << true;
    QTest::newRow("11 hops") << Hops::Eleven << false;
    QTest::newRow("loop") << Hops::Loop << false;
}

void DownloadManagerTest::followsOnlyAllowedRedirections() {
    QFETCH(Hops, hops);
    QFETCH(bool, followed);
    const QByteArray body = Payload(4096, 3);
    // Both servers can deliver the final file. A redirection from https to http that was followed
    // would therefore succeed and be caught by the checks, instead of failing for lack of a route.
    m_https->SetRoute("/b/x.bin", LoopbackRoute::Body(body));
    m_http->SetRoute("/b/x.bin", LoopbackRoute::Body(body));
    switch (hops) {
    case Hops::Relative:
        m_https->SetRoute("/a/x.bin", LoopbackRoute::Redirect(302, "/b/x.bin"));
        break;
    case Hops::Absolute:
        m_https->SetRoute("/a/x.bin",
                          LoopbackRoute::Redirect(301, m_https->Url("/b/x.bin").toUtf8()));
        break;
    case Hops::HttpsToHttp:
        m_https->SetRoute("/a/x.bin",
                          LoopbackRoute::Redirect(302, m_http->Url("/b/x.bin").toUtf8()));
        break;
    case Hops::Ten:
    case Hops::Eleven: {
        // For Ten, /a/x.bin to /hop/1 is the first redirection and the loop adds nine more, from
        // /hop/1 up to /hop/9, which leads to /hop/10. That makes 10, and Eleven ends at /hop/11
        // in the same way.
        const int count = hops == Hops::Ten ? 10 : 11;
        m_https->SetRoute("/a/x.bin", LoopbackRoute::Redirect(302, "/hop/1"));
        for (int hop = 1; hop < count; ++hop) {
            m_https->SetRoute("/hop/" + QByteArray::number(hop),
                              LoopbackRoute::Redirect(301, "/hop/" + QByteArray::number(hop + 1)));
        }
        m_https->SetRoute("/hop/" + QByteArray::number(count),
                          LoopbackRoute::Body(body)); // reached only after count redirections
        break;
    }
    case Hops::Loop:
        // The two routes point at each other, so no body is ever reached and the manager itself
        // has to give up.
        m_https->SetRoute("/a/x.bin", LoopbackRoute::Redirect(302, "/a/y.bin"));
        m_https->SetRoute("/a/y.bin", LoopbackRoute::Redirect(302, "/a/x.bin"));
        break;
    }

    KvNetWorkManager manager(m_data->path());
    DownloadLog log(manager);
    QString localPath;
    manager.DownloadFile(m_https->Url("/a/x.bin"), localPath);
    QVERIFY(WaitForEnd(manager, log));

    if (followed) {
        QCOMPARE(log.errors, QStringList());
        QCOMPARE(log.succeeded, 1);
        // In the "10 hops" row the body comes from /hop/10, yet the file is x.bin: the name
        // follows the address that was asked for, not the last one.
        QCOMPARE(FileBytes(Downloads() + "x.bin"), body);
        QVERIFY(!QFile::exists(Downloads() + "x.bin.part"));
    } else {
        QCOMPARE(log.succeeded, 0);
        // One error is expected here, while the failures in failedDownloadLeavesNoFile give two.
        // The exact list pins that difference.
        QCOMPARE(log.errors, QStringList{"Internet abnormal"});
        QVERIFY(NothingSaved("x.bin"));
        // Matters for the "https to http" row: the plain server must not even be asked.
        QVERIFY(m_http->Requests().isEmpty());
    }
}

void DownloadManagerTest::failedDownloadLeavesNoFile_data() {
    QTest::addColumn<Failure>("failure");
    QTest::newRow("404") << Failure::NotFound;
    QTest::newRow("500") << Failure::ServerError;
    QTest::newRow("refused port") << Failure::RefusedPort;
    QTest::newRow("closed mid-body") << Failure::ClosedMidBody;
    QTest::newRow("closed mid-chunks") << Failure::ClosedMidChunks;
    QTest::newRow("untrusted authority") << Failure::UntrustedAuthority;
    QTest::newRow("name mismatch") << Failure::NameMismatch;
}

void DownloadManagerTest::failedDownloadLeavesNoFile() {
    QFETCH(Failure, failure);
    const QByteArray body = Payload(64 * 1024, 11);
    QString url;
    switch (failure) {
    case Failure::NotFound:
        // No route is set for this path, which is what the 404 row relies on.
        url = m_https->Url("/missing/f.bin");
        break;
    case Failure::ServerError:
        m_https->SetRoute("/f.bin", LoopbackRoute::Status(500));
        url = m_https->Url("/f.bin");
        break;
    case Failure::RefusedPort:
        url = QStringLiteral("http://127.0.0.1:%1/f.bin").arg(ClosedPort());
        break;
    case Failure::ClosedMidBody:
    case Failure::ClosedMidChunks: {
        LoopbackRoute route = failure == Failure::ClosedMidBody ? LoopbackRoute::Body(body)
                                                                : LoopbackRoute::Chunked(body);
        // The connection closes after 20,000 of 65,536 bytes, so the download fails after part of
        // the body was sent and a partial file may already hold data.
        route.closeAfterBytes = 20000;
        m_https->SetRoute("/f.bin", route);
        url = m_https->Url("/f.bin");
        break;
    }
    case Failure::UntrustedAuthority:
        // The route would deliver a good file, so the certificate is the reason for the failure.
        // The same goes for the name mismatch below.
        m_untrusted->SetRoute("/f.bin", LoopbackRoute::Body(body));
        url = m_untrusted->Url("/f.bin");
        break;
    case Failure::NameMismatch:
        m_otherName->SetRoute("/f.bin", LoopbackRoute::Body(body));
        url = m_otherName->Url("/f.bin");
        break;
    }

    KvNetWorkManager manager(m_data->path());
    DownloadLog log(manager);
    QString localPath;
    manager.DownloadFile(url, localPath);
    QVERIFY(WaitForEnd(manager, log));

    QCOMPARE(log.succeeded, 0);
    // These failures are reported twice with the same text, and the test holds the manager to
    // exactly that.
    QCOMPARE(log.errors, (QStringList{"Internet abnormal", "Internet abnormal"}));
    QVERIFY(NothingSaved("f.bin"));
    // The handshake has to fail before the request is sent, so neither server may have recorded
    // one.
    QVERIFY(m_untrusted->Requests().isEmpty());
    QVERIFY(m_otherName->Requests().isEmpty());
}

void DownloadManagerTest::watchdogAbortsAStallAfterTheHeaders() {
    const int intervalMs = 200;
    LoopbackRoute stall = LoopbackRoute::Body(Payload(1024, 5));
    // The headers arrive and the body does not, so the connection stays open and the watchdog has
    // to end the download.
    stall.stallAfterHeaders = true;
    m_https->SetRoute("/stall.bin", stall);

    KvNetWorkManager manager(m_data->path(), nullptr, intervalMs);
    DownloadLog log(manager);
    QString localPath;
    QElapsedTimer elapsed;
    // Started before DownloadFile, so the time covers the whole interval. The check below asks for
    // 200 * 9 / 10 = 180 ms, as Qt's coarse timers may fire up to 5 percent early.
    elapsed.start();
    manager.DownloadFile(m_https->Url("/stall.bin"), localPath);
    QVERIFY(WaitForEnd(manager, log));

    // Nothing arrived by the first tick: that tick aborts.
    QVERIFY(elapsed.elapsed() >= intervalMs * 9 / 10);
    QCOMPARE(log.succeeded, 0);
    QCOMPARE(log.errors.size(), 2);
    QVERIFY(NothingSaved("stall.bin"));
}

// The ticks are given by the test and the server sends each piece when the
// test lets it, so the outcome does not depend on how busy the machine is.
void DownloadManagerTest::watchdogKeepsATransferWithProgressBetweenTicks() {
    const int pieceBytes = 64;
    // 64 pieces of 64 bytes, 4,096 in all, enough to leave some held back during the three ticks.
    const QByteArray body = Payload(64 * pieceBytes, 13);
    LoopbackRoute trickle = LoopbackRoute::Body(body);
    trickle.trickleBytes = pieceBytes;
    trickle.holdPieces = true;
    m_https->SetRoute("/trickle.bin", trickle);

    // An interval of one hour keeps the manager's own timer out of the test; the ticks come from
    // the direct calls below.
    KvNetWorkManager manager(m_data->path(), nullptr, 3600 * 1000);
    DownloadLog log(manager);
    QString localPath;
    manager.DownloadFile(m_https->Url("/trickle.bin"), localPath);
    for (int tick = 0; tick < 3; ++tick) {
        // Asks for a report above the last one, so each tick finds new bytes: after a report of
        // 128, for example, more than 128 is needed. last() must not be called on an empty list,
        // hence the 0 for the first turn.
        QVERIFY(ReleaseUntilReportAbove(*m_https, log,
                                        log.reports.isEmpty() ? 0 : log.reports.last().first));
        // Runs the tick before returning, so an abort would already show in the next line.
        QVERIFY(QMetaObject::invokeMethod(&manager, "downloadTimeOut", Qt::DirectConnection));
        QVERIFY(manager.IsDownloading());
    }
    m_https->ReleasePieces(1000);
    QVERIFY(WaitForEnd(manager, log));
    QCOMPARE(log.errors, QStringList());
    QCOMPARE(log.succeeded, 1);
    QCOMPARE(FileBytes(localPath), body);

    // A tick with progress since the last one, then one without: aborted.
    m_https->SetRoute("/held.bin", trickle);
    // A second log is needed because the first has ended, which would make ReleaseUntilReportAbove
    // give up at once.
    DownloadLog heldLog(manager);
    manager.DownloadFile(m_https->Url("/held.bin"), localPath);
    QVERIFY(ReleaseUntilReportAbove(*m_https, heldLog, 0));
    QVERIFY(QMetaObject::invokeMethod(&manager, "downloadTimeOut", Qt::DirectConnection));
    QVERIFY(manager.IsDownloading());
    // No events run between the two ticks, so no bytes can be counted in between. This tick must
    // abort, and both errors must be in the log when it returns.
    QVERIFY(QMetaObject::invokeMethod(&manager, "downloadTimeOut", Qt::DirectConnection));
    QVERIFY(!manager.IsDownloading());
    QCOMPARE(heldLog.errors.size(), 2);
    QVERIFY(NothingSaved("held.bin"));
}

void DownloadManagerTest::downloadThatCannotStartMakesNoRequest_data() {
    QTest::addColumn<Refusal>("refusal");
    QTest::newRow("\"Download\" is a file") << Refusal::DownloadIsAFile;
    QTest::newRow("partial file is a folder") << Refusal::PartIsAFolder;
    QTest::newRow("read-only download folder") << Refusal::ReadOnlyFolder;
    QTest::newRow("address ends in /") << Refusal::FolderAddress;
    QTest::newRow("name ..") << Refusal::DotDot;
    QTest::newRow("ftp") << Refusal::Ftp;
    QTest::newRow("empty address") << Refusal::Empty;
}

void DownloadManagerTest::downloadThatCannotStartMakesNoRequest() {
    QFETCH(Refusal, refusal);
    m_http->SetRoute("/f.bin", LoopbackRoute::Body(Payload(100, 1)));
    QString url = m_http->Url("/f.bin");
    switch (refusal) {
    case Refusal::DownloadIsAFile: {
        QFile blocker(m_data->path() + "/Download");
        // Opening for writing creates the file, which then takes the place of the download folder.
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        break;
    }
    case Refusal::PartIsAFolder:
        // A folder under the partial file's name keeps that file from being opened, though the
        // download folder itself is usable.
        QVERIFY(QDir().mkpath(Downloads() + "f.bin.part"));
        break;
    case Refusal::ReadOnlyFolder:
        // Permission bits do not stop the superuser, so the download would start and the row could
        // not show a refusal.
        if (geteuid() == 0) {
            QSKIP("the superuser writes into read-only folders");
        }
        QVERIFY(QDir().mkpath(Downloads()));
        // Without the write bit the folder can still be entered and listed, but no file can be
        // created in it.
        QVERIFY(QFile::setPermissions(Downloads(), QFile::ReadOwner | QFile::ExeOwner));
        break;
    case Refusal::FolderAddress:
        // Nothing follows the last slash, so there is no file name to save under.
        url = m_http->Url("/files/");
        break;
    case Refusal::DotDot:
        // As a file name, ".." would mean the parent of the download folder.
        url = m_http->Url("/files/..");
        break;
    case Refusal::Ftp:
        // Uses the port of the running server, so an attempt to connect would reach it.
        url = QStringLiteral("ftp://127.0.0.1:%1/f.bin").arg(m_http->Port());
        break;
    case Refusal::Empty:
        url = QString();
        break;
    }

    KvNetWorkManager manager(m_data->path());
    DownloadLog log(manager);
    // A marker value shows that a refused download leaves the caller's path alone.
    QString localPath = QStringLiteral("unchanged");
    manager.DownloadFile(url, localPath);
    // Checked before any events run: the refusal is reported once, from within DownloadFile.
    QCOMPARE(log.errors, QStringList{"Internet abnormal"});
    QVERIFY(!manager.IsDownloading());
    QCOMPARE(localPath, QStringLiteral("unchanged"));
    // The counts are read again after this, so a late second error, a success or a request would
    // be noticed.
    QVERIFY(tavello::test::SettleThreadsAndEvents("the refused download",
                                                  std::chrono::milliseconds(kWaitMs)));
    QCOMPARE(log.errors.size(), 1);
    QCOMPARE(log.succeeded, 0);
    QVERIFY(m_http->Requests().isEmpty());
    // Gives back the write permission taken in the read-only row, so that the temporary folder can
    // be removed. The other rows do not depend on the result, which is ignored.
    QFile::setPermissions(Downloads(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

// A file size limit makes the writes into the partial file fail part way.
void DownloadManagerTest::failedWriteFailsTheDownload() {
    // 256 kB against a limit of 32 kB, so the writes must fail long before the end.
    const QByteArray body = Payload(256 * 1024, 21);
    m_https->SetRoute("/big.bin", LoopbackRoute::Body(body));
    KvNetWorkManager manager(m_data->path());
    DownloadLog log(manager);
    QString localPath;

    rlimit before{};
    QCOMPARE(getrlimit(RLIMIT_FSIZE, &before), 0);
    // Copies the hard limit unchanged. Lowering the soft limit alone lets an ordinary user raise
    // it again afterwards.
    rlimit limited = before;
    limited.rlim_cur = 32 * 1024;
    // A write past the limit sends SIGXFSZ, which by default ends the process. Ignored, it lets
    // the write fail with an error that the manager can report.
    auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    QCOMPARE(setrlimit(RLIMIT_FSIZE, &limited), 0);
    manager.DownloadFile(m_https->Url("/big.bin"), localPath);
    // Kept in a variable and checked later, because a failing QVERIFY returns at once and would
    // leave the limit and the signal setting in force for the tests that follow.
    const bool ended = WaitForEnd(manager, log);
    // The limit goes up before the handler comes back, so no write can meet the low limit with the
    // default action in place.
    setrlimit(RLIMIT_FSIZE, &before);
    std::signal(SIGXFSZ, previousHandler);

    QVERIFY(ended);
    QCOMPARE(log.succeeded, 0);
    QCOMPARE(log.errors, QStringList{"Internet abnormal"});
    QVERIFY(NothingSaved("big.bin"));
}

void DownloadManagerTest::newDownloadCancelsTheRunningOne() {
    LoopbackRoute stall = LoopbackRoute::Body(Payload(1024, 5));
    stall.stallAfterHeaders = true;
    m_https->SetRoute("/first.bin", stall);
    const QByteArray body = Payload(3000, 8);
    m_https->SetRoute("/second.bin", LoopbackRoute::Body(body));

    KvNetWorkManager manager(m_data->path());
    DownloadLog log(manager);
    QString firstPath;
    manager.DownloadFile(m_https->Url("/first.bin"), firstPath);
    // Waits until the server has the first request, so the second download really interrupts a
    // running one.
    QVERIFY(QTest::qWaitFor([&] { return m_https->Requests().contains("/first.bin"); }, kWaitMs));
    QString secondPath;
    manager.DownloadFile(m_https->Url("/second.bin"), secondPath);
    QCOMPARE(log.errors.size(), 2); // the cancel, reported like any failure
    QVERIFY(WaitForEnd(manager, log));
    // The two errors of the cancel already make the log count as ended, so the wait above watches
    // just for an idle manager. This one asks for the success of the second download.
    QVERIFY(QTest::qWaitFor([&] { return log.succeeded > 0; }, kWaitMs));

    QCOMPARE(log.succeeded, 1);
    QCOMPARE(log.errors.size(), 2);
    QCOMPARE(FileBytes(secondPath), body);
    QVERIFY(NothingSaved("first.bin"));
}

void DownloadManagerTest::destroyingTheManagerRemovesThePartialFile() {
    LoopbackRoute stall = LoopbackRoute::Body(Payload(1024, 5));
    stall.stallAfterHeaders = true;
    m_https->SetRoute("/stall.bin", stall);
    {
        KvNetWorkManager manager(m_data->path());
        QString localPath;
        manager.DownloadFile(m_https->Url("/stall.bin"), localPath);
        QVERIFY(
            QTest::qWaitFor([&] { return m_https->Requests().contains("/stall.bin"); }, kWaitMs));
        // Proves that there is a partial file to remove; without this the last check could pass
        // for a download that never created one.
        QVERIFY(QFile::exists(localPath + ".part"));
    }
    // No events run after the manager is destroyed, so its destructor must have removed the file
    // itself.
    QVERIFY(NothingSaved("stall.bin"));
}

// Runs the tests with a QCoreApplication, so no display is needed.
QTEST_GUILESS_MAIN(DownloadManagerTest)
#include "download_manager_test.moc"
