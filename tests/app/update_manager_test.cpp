// The update manager against the loopback HTTPS server: version
// comparison, reading the description, failed checks and the stick
// software look-up.
#include "kv_update_manager.h"
#include "loopback_http/loopback_http_server.h"
#include "loopback_http/test_certificates.h"
#include "program_file_version.h"
#include "recording_update_settings.h"
#include "update_signal_log.h"
#include "verified_request.h"

#include <QCoreApplication>
#include <QVersionNumber>
#include <QtTest>

#include <memory>

using tavello::test::LoopbackHttpServer;
using tavello::test::LoopbackRoute;
using tavello::test::TestCertificates;

namespace {

// Limit for one wait on the event loop; it is reached only when the awaited condition never comes
// true.
constexpr int kWaitMs = 20000;
// One hour, far beyond kWaitMs (20 seconds): in tests made with it, the watchdog cannot be what
// ends a check.
constexpr int kNoWatchdogMs = 3600 * 1000;
// Serves both as the key of the route and as the path of the address in the settings, so the two
// cannot drift apart.
constexpr char kPath[] = "/software/updates/usb-pc/update%20Tavello%20TV%20Player.xml";

// Builds a description with one player entry and three firmware entries. The version goes in
// twice: "1.5" gives version='1.5' and the address ending in setup-1.5.exe. Both arguments are
// inserted unescaped, so they must not hold quotes or markup. The sub-variants are written "A1",
// "b2" and "C3", the last without an address; the look-up tests depend on that mix.
QByteArray Description(const QString &playerVersion, const QString &playerDate = "2024-05-01") {
    return QStringLiteral(
               "<?xml version='1.0' encoding='UTF-8'?>\n"
               "<update>\n"
               " <windows>\n"
               "  <Player>\n"
               "   <entry product='Tavello TV Player' date='%2' version='%1'>\n"
               "    <download url='https://127.0.0.1/player/setup-%1.exe'/>\n"
               "   </entry>\n"
               "  </Player>\n"
               "  <Stick>\n"
               "   <entry product='Stick' date='2024-04-01'>\n"
               "    <firmware version='3.1' manufactid='M1' url='https://127.0.0.1/stick/a1.bin'\n"
               "              hardwareversion='H1' variant='V1' subvariant='A1'\n"
               "              loadersequencenumber='7'/>\n"
               "    <firmware version='3.2' manufactid='M2' url='https://127.0.0.1/stick/b2.bin'\n"
               "              hardwareversion='H2' variant='V2' subvariant='b2'\n"
               "              loadersequencenumber='8'/>\n"
               "    <firmware version='3.3' manufactid='M3' url='' hardwareversion='H3'\n"
               "              variant='V3' subvariant='C3' loadersequencenumber='9'/>\n"
               "   </entry>\n"
               "  </Stick>\n"
               " </windows>\n"
               "</update>\n")
        .arg(playerVersion, playerDate)
        .toUtf8();
}

} // namespace

// QtTest runs init() and cleanup() around each test function and each of its data rows, so a row
// starts with its own server and empty settings. A slot ending in _data supplies the rows for the
// slot of the same name.
class UpdateManagerTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void comparesVersionsAsNumbers_data();
    void comparesVersionsAsNumbers();
    void readsNamesAndProductsInAnyCase_data();
    void readsNamesAndProductsInAnyCase();
    void decodesTheWholeDocumentOnce_data();
    void decodesTheWholeDocumentOnce();
    void failedCheckKeepsValuesAndRegistry_data();
    void failedCheckKeepsValuesAndRegistry();
    void secondCheckReadsOnlyTheNewDocument();
    void stickSoftwareOnlyForItsOwnSubvariant();
    void newCheckAbortsTheRunningOne();
    void runningProgramHasTheBuildVersion();

private:
    // Serves document and runs one check to its end.
    bool Check(KvUpdateManager &manager, UpdateSignalLog &log, const QByteArray &document);
    // True once the check has ended, whether by success or by error; false when kWaitMs ran out.
    // What the check reported has to be read from the log.
    bool CheckRoute(KvUpdateManager &manager, UpdateSignalLog &log, const LoopbackRoute &route);

    std::unique_ptr<LoopbackHttpServer> m_server;
    // The managers work on this very object: tests change updateXmlUrl after a manager is made and
    // read back the dates it recorded.
    RecordingUpdateSettings m_settings;
};

// QtTest runs none of the test functions when this one fails, so missing certificates show up
// once, with their own error text, and not as a series of failed checks.
void UpdateManagerTest::initTestCase() {
    const TestCertificates &certificates = TestCertificates::Shared();
    QVERIFY2(certificates.Error().isEmpty(), qPrintable(certificates.Error()));
    TrustAuthoritiesForTests({certificates.TrustedAuthority()});
}

void UpdateManagerTest::init() {
    m_server = std::make_unique<LoopbackHttpServer>(TestCertificates::Shared().Loopback());
    QVERIFY(m_server->Start());
    // Drops the dates recorded by the row before; the tests compare the complete lists.
    m_settings = RecordingUpdateSettings();
    m_settings.updateXmlUrl = m_server->Url(kPath);
}

void UpdateManagerTest::cleanup() {
    // The managers are locals of the test functions and are gone by now, so none is left talking
    // to the server when it goes away.
    m_server.reset();
}

bool UpdateManagerTest::CheckRoute(KvUpdateManager &manager, UpdateSignalLog &log,
                                   const LoopbackRoute &route) {
    m_server->SetRoute(kPath, route);
    // The log goes on counting over several checks, so the count before this check is needed to
    // recognise its end.
    const int ends = log.Ends();
    manager.CheckUpdate();
    // An end in the log is not enough by itself. When CheckUpdate aborts a running check, the
    // error of the old one already raises the count while the new one is still loading;
    // IsDownloading() keeps the wait going until that is over too.
    return QTest::qWaitFor([&] { return log.Ends() > ends && !manager.IsDownloading(); }, kWaitMs);
}

bool UpdateManagerTest::Check(KvUpdateManager &manager, UpdateSignalLog &log,
                              const QByteArray &document) {
    return CheckRoute(manager, log, LoopbackRoute::Body(document));
}

// "update" is expected only where the offered version is higher than the installed one. A check
// that finds nothing newer still ends with "succeeded", because reading the description worked.
void UpdateManagerTest::comparesVersionsAsNumbers_data() {
    QTest::addColumn<QString>("offered");
    QTest::addColumn<QString>("installed");
    QTest::addColumn<QStringList>("seen");
    const QStringList update{"update", "succeeded"};
    const QStringList none{"succeeded"};
    QTest::newRow("1.2.0.5 over 1.2.0.4") << "1.2.0.5"
                                          << "1.2.0.4" << update;
    QTest::newRow("1.0.10.0 over 1.0.9.0") << "1.0.10.0"
                                           << "1.0.9.0" << update;
    // Trailing zeros must not count: a version number with more segments is otherwise taken as the
    // higher one.
    QTest::newRow("1.2.0.0 equals 1.2") << "1.2.0.0"
                                        << "1.2" << none;
    QTest::newRow("equal") << "1.2.0.4"
                           << "1.2.0.4" << none;
    QTest::newRow("older") << "1.2.0.3"
                           << "1.2.0.4" << none;
    QTest::newRow("empty") << ""
                           << "1.2.0.4" << none;
    // The whole text has to be a version. If the leading 1.2 alone were used, it would be above
    // 1.0 and announce an update.
    QTest::newRow("1.2.x") << "1.2.x"
                           << "1.0" << none;
    QTest::newRow("v1.2") << "v1.2"
                          << "1.0" << none;
    // The opposite trap of a text comparison: "2" sorts after "1", yet 2 is below 10.
    QTest::newRow("2.0 under 10.0") << "2.0"
                                    << "10.0" << none;
    // With no installed version there is nothing to compare, and no update is announced, however
    // high the offered one is.
    QTest::newRow("no installed version") << "2.0"
                                          << "" << none;
}

void UpdateManagerTest::comparesVersionsAsNumbers() {
    QFETCH(QString, offered);
    QFETCH(QString, installed);
    QFETCH(QStringList, seen);
    QString versionOf;
    // Returns the row's installed version and notes which file was asked about. Both captured
    // strings are declared before the manager and so outlive it.
    KvUpdateManager manager(m_settings, nullptr, kNoWatchdogMs, [&](const QString &path) {
        versionOf = path;
        return installed;
    });
    UpdateSignalLog log(manager);
    // Empty until the first check; making the manager does not yet fill in the installed version.
    QCOMPARE(manager.GetLocalPlayerVersion(), QString());
    QVERIFY(Check(manager, log, Description(offered)));

    QCOMPARE(log.seen, seen);
    // The offered text is kept exactly as written, even where it is no version, as with "1.2.x",
    // or is not newer.
    QCOMPARE(manager.GetNetPlayerVersion(), offered);
    QCOMPARE(manager.GetLocalPlayerVersion(), installed);
    // The version compared is that of the running program's own file.
    QCOMPARE(versionOf, QCoreApplication::applicationFilePath());
}

void UpdateManagerTest::readsNamesAndProductsInAnyCase_data() {
    QTest::addColumn<QByteArray>("document");
    QTest::newRow("as in the layout") << Description("1.2.0.5");
    // The replacements depend on their order: the first also turns the product into "Tavello TV
    // player", which is the text the third looks for. Element names change in start and end tags
    // alike, so the document stays well formed.
    QTest::newRow("small letters") << Description("1.2.0.5")
                                          .replace("Player", "player")
                                          .replace("Stick", "stick")
                                          .replace("Tavello TV player", "tavello tv player")
                                          .replace("windows", "windows");
    // The element names windows, Player and Stick and the product names change. The addresses hold
    // "player" and "stick" in small letters and are left alone, so the same values are expected in
    // each row.
    QTest::newRow("capitals") << Description("1.2.0.5")
                                     .replace("<windows>", "<WINDOWS>")
                                     .replace("</windows>", "</WINDOWS>")
                                     .replace("Player", "PLAYER")
                                     .replace("Stick", "STICK")
                                     .replace("Tavello TV PLAYER", "TAVELLO TV PLAYER");
    // The comments become additional nodes, one ahead of the download element and one behind the
    // last firmware element. A reader that goes by position, or takes each child for an element,
    // would miss the address or stumble at the end.
    QTest::newRow("comments beside the entries")
        << Description("1.2.0.5")
               .replace("<download", "<!-- the installer -->\n<download")
               .replace("loadersequencenumber='9'/>", "loadersequencenumber='9'/>\n<!-- end -->");
}

void UpdateManagerTest::readsNamesAndProductsInAnyCase() {
    QFETCH(QByteArray, document);
    KvUpdateManager manager(m_settings, nullptr, kNoWatchdogMs,
                            [](const QString &) { return QStringLiteral("1.2.0.4"); });
    UpdateSignalLog log(manager);
    QVERIFY(Check(manager, log, document));

    QCOMPARE(log.seen, (QStringList{"update", "succeeded"}));
    QCOMPARE(manager.GetNetPlayerVersion(), QStringLiteral("1.2.0.5"));
    QCOMPARE(manager.GetPlayerUrl(), QStringLiteral("https://127.0.0.1/player/setup-1.2.0.5.exe"));
    QCOMPARE(manager.GetPlayerDate(), QStringLiteral("2024-05-01"));
    QCOMPARE(manager.GetStickDate(), QStringLiteral("2024-04-01"));
    // The last firmware entry read.
    QCOMPARE(manager.GetStickVersion(), QStringLiteral("3.3"));
    QCOMPARE(manager.GetStickManufactid(), QStringLiteral("M3"));
    QCOMPARE(manager.GetStickHardwareVersion(), QStringLiteral("H3"));
    QCOMPARE(manager.GetStickVariant(), QStringLiteral("V3"));
    QCOMPARE(manager.GetStickSubvariant(), QStringLiteral("C3"));
    QCOMPARE(manager.GetStickLoaderSequenceNumber(), QStringLiteral("9"));
    // The look-up covers all the firmware entries: A1 is found although the getters above hold the
    // values of C3, the last one.
    QCOMPARE(manager.GetStickUrlBySubvariant("A1"),
             QStringLiteral("https://127.0.0.1/stick/a1.bin"));
    QCOMPARE(m_settings.playerDates, QStringList{"2024-05-01"});
    QCOMPARE(m_settings.deviceDates, QStringList{"2024-04-01"});
}

void UpdateManagerTest::decodesTheWholeDocumentOnce_data() {
    QTest::addColumn<QByteArray>("document");
    QTest::addColumn<int>("firstWrite");
    const QString date = QStringLiteral("Grün 2024");
    const QByteArray utf8 = Description("2.0", date);
    // The first write ends between the two bytes of "ü".
    QTest::newRow("UTF-8, split inside a character") << utf8 << utf8.indexOf("\xC3\xBC") + 1;
    // In Latin-1 "ü" is the single byte FC, which is not valid UTF-8, so the declared encoding has
    // to change along with the bytes. indexOf gives the number of bytes before FC, so the first
    // write ends just ahead of it.
    QByteArray latin1 = QString::fromUtf8(utf8).toLatin1();
    latin1.replace("encoding='UTF-8'", "encoding='ISO-8859-1'");
    QTest::newRow("ISO-8859-1 declared") << latin1 << latin1.indexOf('\xFC');
}

void UpdateManagerTest::decodesTheWholeDocumentOnce() {
    QFETCH(QByteArray, document);
    QFETCH(int, firstWrite);
    LoopbackRoute route = LoopbackRoute::Body(document);
    // The pause lets the first piece arrive by itself. A reader that decoded piece by piece would
    // see half a character in the UTF-8 row and lose the "ü" of the date.
    route.trickleBytes = firstWrite;
    route.trickleMs = 30;
    KvUpdateManager manager(m_settings, nullptr, kNoWatchdogMs,
                            [](const QString &) { return QStringLiteral("1.0"); });
    UpdateSignalLog log(manager);
    QVERIFY(CheckRoute(manager, log, route));

    QCOMPARE(log.seen, (QStringList{"update", "succeeded"}));
    QCOMPARE(manager.GetPlayerDate(), QStringLiteral("Grün 2024"));
    QCOMPARE(m_settings.playerDates, QStringList{"Grün 2024"});
}

// The ways a reply can be spoiled; the switch in failedCheckKeepsValuesAndRegistry turns each into
// a route.
enum class Broken { Malformed, TooLong, NotFound, Silent, Redirected, Empty };
// Lets the enum travel in a QVariant, which the data column and QFETCH need. It has to stand at
// namespace scope, ahead of the first such use.
Q_DECLARE_METATYPE(Broken)

void UpdateManagerTest::failedCheckKeepsValuesAndRegistry_data() {
    QTest::addColumn<Broken>("broken");
    QTest::newRow("malformed") << Broken::Malformed;
    QTest::newRow("over 1 MiB") << Broken::TooLong;
    QTest::newRow("404") << Broken::NotFound;
    QTest::newRow("silence past the watchdog") << Broken::Silent;
    QTest::newRow("redirected") << Broken::Redirected;
    QTest::newRow("empty") << Broken::Empty;
}

// A good check first gives the manager values to lose; then the spoiled one must end in an error
// and leave the values and the recorded dates as they were.
void UpdateManagerTest::failedCheckKeepsValuesAndRegistry() {
    QFETCH(Broken, broken);
    const int watchdogMs = broken == Broken::Silent ? 200 : kNoWatchdogMs;
    KvUpdateManager manager(m_settings, nullptr, watchdogMs,
                            [](const QString &) { return QStringLiteral("1.0"); });
    UpdateSignalLog log(manager);
    // A good check might run into a watchdog of 200 ms, so the silent row goes without one. What
    // must stay unchanged there are the values of a manager that has read nothing.
    if (broken != Broken::Silent) {
        QVERIFY(Check(manager, log, Description("1.5")));
        QCOMPARE(log.seen, (QStringList{"update", "succeeded"}));
    }
    const QString version = manager.GetNetPlayerVersion();
    const QString url = manager.GetPlayerUrl();
    const QString stickUrl = manager.GetStickUrlBySubvariant("b2");
    const QStringList playerDates = m_settings.playerDates;
    const QStringList deviceDates = m_settings.deviceDates;
    // From here on the log holds only what the spoiled check reports.
    log.seen.clear();

    // Each would name version 9.0 if it were read.
    const QByteArray newer = Description("9.0", "2030-01-01");
    LoopbackRoute route;
    switch (broken) {
    case Broken::Malformed:
        // The cut leaves the player entry complete, with version 9.0, ahead of the break. A reader
        // that stored values as it met them would already have taken them, so nothing may be kept
        // before the whole document has parsed.
        route = LoopbackRoute::Body(newer.left(newer.indexOf("<Stick>")));
        break;
    case Broken::TooLong: {
        QByteArray padded = newer;
        // The padding alone has kMaxDescriptionBytes characters, so the body as a whole is over
        // the limit. It goes in behind the XML declaration, which must stay at the very start of a
        // document.
        padded.insert(padded.indexOf("<update>"),
                      "<!--" + QByteArray(KvUpdateManager::kMaxDescriptionBytes, '-') + "-->");
        route = LoopbackRoute::Body(padded);
        break;
    }
    case Broken::NotFound:
        route = LoopbackRoute::Status(404);
        break;
    case Broken::Silent:
        route = LoopbackRoute::Body(newer);
        // The headers arrive and the body does not, so the 200 ms watchdog is what has to end this
        // check.
        route.stallAfterHeaders = true;
        break;
    case Broken::Redirected:
        // The target really serves the newer description: following the redirection would bring in
        // version 9.0, and the request would show in the server's list checked at the end.
        m_server->SetRoute("/elsewhere.xml", LoopbackRoute::Body(newer));
        route = LoopbackRoute::Redirect(302, "/elsewhere.xml");
        break;
    case Broken::Empty:
        // A body without any bytes counts as a failed check, not as a description that offers
        // nothing.
        route = LoopbackRoute::Body(QByteArray());
        break;
    }
    QVERIFY(CheckRoute(manager, log, route));

    // One error with the same text whatever the cause, and no "succeeded" after it.
    QCOMPARE(log.seen, QStringList{"error: Internet abnormal"});
    QCOMPARE(manager.GetNetPlayerVersion(), version);
    QCOMPARE(manager.GetPlayerUrl(), url);
    QCOMPARE(manager.GetStickUrlBySubvariant("b2"), stickUrl);
    QCOMPARE(m_settings.playerDates, playerDates);
    QCOMPARE(m_settings.deviceDates, deviceDates);
    QVERIFY(!m_server->Requests().contains("/elsewhere.xml"));
}

void UpdateManagerTest::secondCheckReadsOnlyTheNewDocument() {
    KvUpdateManager manager(m_settings, nullptr, kNoWatchdogMs,
                            [](const QString &) { return QStringLiteral("1.0"); });
    UpdateSignalLog log(manager);
    QVERIFY(Check(manager, log, Description("1.5", "first")));
    // Leaves out manufactid and most other firmware attributes and names a single new sub-variant,
    // so anything carried over from the first document shows up below.
    const QByteArray second =
        "<update><windows>"
        " <Player><entry product='Tavello TV Player' date='second' version='1.6'>"
        "  <download url='https://127.0.0.1/player/second.exe'/></entry></Player>"
        " <Stick><entry product='Stick' date='stick second'>"
        "  <firmware version='4.0' subvariant='D4' url='https://127.0.0.1/stick/d4.bin'/>"
        " </entry></Stick>"
        "</windows></update>";
    QVERIFY(Check(manager, log, second));

    QCOMPARE(log.seen, (QStringList{"update", "succeeded", "update", "succeeded"}));
    QCOMPARE(manager.GetNetPlayerVersion(), QStringLiteral("1.6"));
    QCOMPARE(manager.GetPlayerUrl(), QStringLiteral("https://127.0.0.1/player/second.exe"));
    QCOMPARE(manager.GetStickVersion(), QStringLiteral("4.0"));
    // The first document gave "M3" here. Empty means the values are reset for each document, not
    // merely overwritten where the new one has an attribute.
    QCOMPARE(manager.GetStickManufactid(), QString());
    QCOMPARE(manager.GetStickUrlBySubvariant("d4"),
             QStringLiteral("https://127.0.0.1/stick/d4.bin"));
    // The sub-variants of the first document are gone too, not added to.
    QCOMPARE(manager.GetStickUrlBySubvariant("A1"), QString());
    // One date per successful check, in order. They are kept as plain text; "first" is no date.
    QCOMPARE(m_settings.playerDates, (QStringList{"first", "second"}));
    QCOMPARE(m_settings.deviceDates, (QStringList{"2024-04-01", "stick second"}));
}

void UpdateManagerTest::stickSoftwareOnlyForItsOwnSubvariant() {
    KvUpdateManager manager(m_settings, nullptr, kNoWatchdogMs,
                            [](const QString &) { return QStringLiteral("1.0"); });
    UpdateSignalLog log(manager);
    // The offered 1.0 equals the installed one, so no update is announced, yet the firmware
    // entries have to be available all the same.
    QVERIFY(Check(manager, log, Description("1.0")));

    // Case is ignored in both directions: "a1" finds the entry written "A1", and "B2" the one
    // written "b2".
    QCOMPARE(manager.GetStickUrlBySubvariant("a1"),
             QStringLiteral("https://127.0.0.1/stick/a1.bin"));
    QCOMPARE(manager.GetStickUrlBySubvariant("B2"),
             QStringLiteral("https://127.0.0.1/stick/b2.bin"));
    QCOMPARE(manager.GetStickUrlBySubvariant("c3"), QString()); // its entry has no url
    QCOMPARE(manager.GetStickUrlBySubvariant("d4"), QString()); // no entry
    // An empty sub-variant must not match an entry by accident.
    QCOMPARE(manager.GetStickUrlBySubvariant(""), QString());
}

void UpdateManagerTest::newCheckAbortsTheRunningOne() {
    KvUpdateManager manager(m_settings, nullptr, kNoWatchdogMs,
                            [](const QString &) { return QStringLiteral("1.0"); });
    UpdateSignalLog log(manager);
    LoopbackRoute silent = LoopbackRoute::Body(Description("5.0"));
    // Keeps the first check open for as long as needed: its body does not come, and the watchdog
    // is an hour away.
    silent.stallAfterHeaders = true;
    m_server->SetRoute("/silent.xml", silent);
    m_settings.updateXmlUrl = m_server->Url("/silent.xml");
    manager.CheckUpdate();
    // Waits until the server has the request, so that the second check really meets a running one
    // and not one that has yet to connect.
    QVERIFY(QTest::qWaitFor([&] { return m_server->Requests().contains("/silent.xml"); }, kWaitMs));
    QVERIFY(manager.IsDownloading());

    // The address is taken from the settings when a check starts, so the same manager now asks for
    // the other route.
    m_settings.updateXmlUrl = m_server->Url(kPath);
    QVERIFY(Check(manager, log, Description("2.0")));
    // The aborted check reports its error first, then the new one runs normally. The 5.0 of the
    // silent document never shows up.
    QCOMPARE(log.seen, (QStringList{"error: Internet abnormal", "update", "succeeded"}));
    QCOMPARE(manager.GetNetPlayerVersion(), QStringLiteral("2.0"));
}

void UpdateManagerTest::runningProgramHasTheBuildVersion() {
    const QString version = ProgramFileVersion(QCoreApplication::applicationFilePath());
    int end = -1;
    QCOMPARE(QVersionNumber::fromString(version, &end).segmentCount(), 4);
    QCOMPARE(end, version.size());
    // A file that carries no version and a file that does not exist both give an empty string.
    QCOMPARE(ProgramFileVersion(QStringLiteral(TAVELLO_SOURCE_DIR "/CMakeLists.txt")), QString());
    QCOMPARE(ProgramFileVersion(QCoreApplication::applicationDirPath() + "/missing"), QString());
}

// Makes a QCoreApplication without any GUI; its event loop drives the network replies while
// qWaitFor waits.
QTEST_GUILESS_MAIN(UpdateManagerTest)
#include "update_manager_test.moc"
