// The settings singleton's folders, the folders it hands to the receiver
// part, the style sheets, the fonts, the service's addresses and the
// command-line option.
#include "native_path.h"
#include "player_fixture.h"
#include "shell_test_main.h"
#include "skin_path.h"
#include "update_server_option.h"

#include "runtime/sm_datadir.h"
#include "stick/db/db_datadir.h"

#include <QFont>
#include <QFontDatabase>
#include <QtTest>

#include <vector>

using tavello::test::PlayerFixture;

namespace {

// Checks the folders, style sheets, fonts and update addresses that the KvPlayerManager singleton
// hands out. Most cases build a PlayerFixture, whose Init replaces the singleton with one set up
// on temporary folders; the manager pointer is then usable only until the fixture ends and
// releases it. Expected values are built from the fixture's locations and from the application
// folder's own files, so they do not come from the getter under test. The commandLine rows work
// differently: they go through AddressAfter, which takes the current singleton without
// initialising it and resets its address first.
const QString kAppFolder = QStringLiteral(TAVELLO_APP_DIR);
const QString kBuiltInUpdateAddress =
    QStringLiteral("https://" TAVELLO_FILE_HOST "/software/updates/usb-pc/"
                   "update Tavello TV Player.xml");

// Rejects a missing separator and a doubled one, which arises when a separator is added to a path
// that already has one. With "/" as the separator, "/a/" passes while "/a" and "/a//" fail.
bool EndsWithOneSeparator(const QString &path) {
    const QString separator = QDir::separator();
    return path.endsWith(separator) && !path.endsWith(separator + separator);
}

// Reads the sheet directly from the application folder, without the manager, to serve as the
// expected text. A file that can't be opened gives an empty string.
QString Sheet(const QString &name) {
    QFile file(kAppFolder + QStringLiteral("/Resources/skin/") + name);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// Applies the arguments as the program entry does.
QString AddressAfter(const std::vector<const char *> &arguments) {
    KvPlayerManager *manager = KvPlayerManager::GetInstance();
    // The singleton lives on from row to row, so an address set by the previous row must be
    // cleared; rows whose option has no effect expect the built-in address.
    manager->SetUpdateServerUrl(QString());
    std::vector<char *> argv;
    for (const char *argument : arguments) {
        // The option function takes arguments in the form main gets them, as char pointers, hence
        // the cast. The characters still belong to the caller and must outlive this call.
        argv.push_back(const_cast<char *>(argument));
    }
    // Unlike main's argv, this array has no closing null pointer, so the count is its only bound.
    // In the row "option last" the count is 2 and there is no argv[2] to read.
    ApplyUpdateServerOption(int(argv.size()), argv.data(), *manager);
    return manager->GetUpdateXmlUrl();
}

} // namespace

// Qt Test runs the slots in the order they are declared, so a new case belongs after
// receiverFolders. The commandLine slot runs once for each row of commandLine_data.
class PlayerFoldersTest : public QObject {
    Q_OBJECT

private slots:
    // The receiver keeps the pointers it is given: the same buffers for the
    // whole run, made from the first data folder (so this case runs first).
    // The database folder is made.
    void receiverFolders() {
        PlayerFixture fixture;
        KvPlayerManager *manager = fixture.Init();
        const char *first = manager->GetDataPathUtf8();
        QCOMPARE(manager->GetDataPathUtf8(), first);
        QCOMPARE(SM_GetDataDirectory(), first);
        // The closing slash matters because names are appended to this path directly, as in the
        // comparison with "SqliteDateBase/" below.
        QVERIFY(QString::fromUtf8(first).endsWith(QLatin1Char('/')));
        const QString database = QString::fromUtf8(DB_GetDataDirectory());
        QCOMPARE(database, QString::fromUtf8(first) + QStringLiteral("SqliteDateBase/"));
        QVERIFY(QDir(database).exists());
    }

    void foldersEndWithOneSeparator() {
        PlayerFixture fixture;
        KvPlayerManager *manager = fixture.Init();
        // absolutePath drops a trailing separator, so adding one "/" gives exactly one, whichever
        // way the build wrote the folder. NativePath then brings the text into the same form as
        // the getters' results.
        const QString app = NativePath(QDir(kAppFolder).absolutePath() + QStringLiteral("/"));
        const QString data = NativePath(fixture.locations.dataFolder + QStringLiteral("/"));
        QCOMPARE(manager->GetAppPath(), app);
        QCOMPARE(manager->GetDataPath(), data);
        QCOMPARE(manager->GetSkinPath(), app + NativePath(QStringLiteral("Resources/skin/")));
        QCOMPARE(manager->GetLanguagePath(), app + NativePath(QStringLiteral("Language/")));
        QCOMPARE(manager->GetResourcesPath(), app + NativePath(QStringLiteral("Resources/")));
        QCOMPARE(manager->GetHtmlDePath(), app + NativePath(QStringLiteral("Resources/html-de/")));
        QCOMPARE(manager->GetChannelListPath(), data + NativePath(QStringLiteral("ChannelList/")));
        for (const QString &path :
             {manager->GetAppPath(), manager->GetDataPath(), manager->GetSkinPath(),
              manager->GetLanguagePath(), manager->GetResourcesPath(), manager->GetHtmlDePath(),
              manager->GetChannelListPath()}) {
            // The path is given as the message because a failure inside the loop would otherwise
            // not tell which folder was wrong.
            QVERIFY2(EndsWithOneSeparator(path), qPrintable(path));
        }
        // SkinFile gets no manager as an argument, yet its result must follow the skin folder of
        // the singleton initialised above.
        QCOMPARE(SkinFile(QStringLiteral("image/a.png")),
                 manager->GetSkinPath() + NativePath(QStringLiteral("image/a.png")));
        QVERIFY(SkinFile(QStringLiteral("x.png")).contains(SkinMarker()));
    }

    // The data folder and the channel-list folder exist once asked for,
    // also after they were removed.
    void gettersMakeTheirFolders() {
        PlayerFixture fixture;
        KvPlayerManager *manager = fixture.Init();
        // Removing the data folder takes the channel-list folder's parent away too, so the first
        // getter below has to make both levels again.
        QVERIFY(QDir(fixture.locations.dataFolder).removeRecursively());
        QVERIFY(QDir(manager->GetChannelListPath()).exists());
        QVERIFY(QDir(manager->GetDataPath()).exists());
    }

    void styleSheetsFromTheSkinFolder() {
        PlayerFixture fixture;
        KvPlayerManager *manager = fixture.Init();
        // This path keeps forward slashes instead of going through NativePath, since a style
        // sheet's url() expects "/" and reads a backslash as an escape.
        const QString app = QDir(kAppFolder).absolutePath() + QStringLiteral("/");
        // Without a "%1" in the sheet, or with an unreadable sheet, the replacement in the next
        // comparison would change nothing and prove nothing.
        QVERIFY(Sheet(QStringLiteral("colorStyle.qss")).contains(QStringLiteral("%1")));
        QCOMPARE(manager->GetColorStyleSheet(),
                 Sheet(QStringLiteral("colorStyle.qss")).replace(QStringLiteral("%1"), app));
        QCOMPARE(manager->GetIconStyleSheet(),
                 Sheet(QStringLiteral("iconStyle.qss")).replace(QStringLiteral("%1"), app));
        // The font and layout sheets are expected exactly as they stand in their files, with no
        // path put in.
        QCOMPARE(manager->GetFontStyleSheet(), Sheet(QStringLiteral("fontStyle.qss")));
        QCOMPARE(manager->GetLayoutStyleSheet(), Sheet(QStringLiteral("layoutStyle.qss")));
    }

    // A skin folder without "fontStyle.qss": its debug line, the others
    // still load; a colour sheet without "%1" stays as it is.
    void missingAndPlainSheets() {
        // Declared before the fixture so that it is destroyed after it: the singleton is released
        // while its application folder still exists.
        QTemporaryDir app;
        PlayerFixture fixture(app.path());
        const QString skin = app.filePath(QStringLiteral("Resources/skin/"));
        QVERIFY(fixture.Write(skin + QStringLiteral("colorStyle.qss"), "QWidget { color: red; }"));
        QVERIFY(fixture.Write(skin + QStringLiteral("iconStyle.qss"),
                              "QLabel { image: url(%1Resources/skin/a.png); }"));
        QVERIFY(fixture.Write(skin + QStringLiteral("layoutStyle.qss"), "QLabel { margin: 1px; }"));
        // Must come before the sheets are read. Qt Test fails the case if an announced message
        // never appears, so this line also checks that the message is written.
        QTest::ignoreMessage(QtDebugMsg, "can't open fontStyle.qss !");
        KvPlayerManager *manager = fixture.Init();
        QCOMPARE(manager->GetColorStyleSheet(), QStringLiteral("QWidget { color: red; }"));
        // The slash after the folder comes from the inserted path, not from the sheet: with the
        // application folder /tmp/x, "%1Resources/skin/a.png" becomes
        // "/tmp/x/Resources/skin/a.png".
        QCOMPARE(manager->GetIconStyleSheet(),
                 QStringLiteral("QLabel { image: url(%1/Resources/skin/a.png); }")
                     .arg(QDir(app.path()).absolutePath()));
        QCOMPARE(manager->GetFontStyleSheet(), QString());
        QCOMPARE(manager->GetLayoutStyleSheet(), QStringLiteral("QLabel { margin: 1px; }"));
    }

    // Init alone must make both families available and register the substitutes. Qt turns to a
    // substitute only when the requested family is not installed.
    void fontsAndSubstitutions() {
        PlayerFixture fixture;
        fixture.Init();
        const QStringList families = QFontDatabase().families();
        QVERIFY(families.contains(QStringLiteral("Open Sans")));
        QVERIFY(families.contains(QStringLiteral("Carlito")));
        // Qt keeps substitutes in lower case.
        QCOMPARE(QFont::substitute(QStringLiteral("Calibri")), QStringLiteral("carlito"));
        QCOMPARE(QFont::substitute(QStringLiteral("Segoe UI")), QStringLiteral("open sans"));
    }

    void addresses() {
        PlayerFixture fixture;
        KvPlayerManager *manager = fixture.Init();
        QCOMPARE(manager->GetUpdateXmlUrl(), kBuiltInUpdateAddress);
        QCOMPARE(manager->GetSupportUrl(),
                 QStringLiteral("https://" TAVELLO_WEB_HOST "/hilfe/category/19"));
        // A base with a scheme and a closing slash is used as it is, with just the file name
        // appended.
        manager->SetUpdateServerUrl(QStringLiteral("http://h/x/"));
        QCOMPARE(manager->GetUpdateXmlUrl(),
                 QStringLiteral("http://h/x/update Tavello TV Player.xml"));
        manager->SetUpdateServerUrl(QStringLiteral("test.example/base"));
        QCOMPARE(manager->GetUpdateXmlUrl(),
                 QStringLiteral("http://test.example/base/update Tavello TV Player.xml"));
    }

    void commandLine_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("address");
        QTest::newRow("base without scheme")
            << QStringList{"player", "-ostrin_test_server", "127.0.0.1:9/x"}
            << QStringLiteral("http://127.0.0.1:9/x/update Tavello TV Player.xml");
        QTest::newRow("slash form") << QStringList{"player", "/ostrin_test_server", "https://h/"}
                                    << QStringLiteral("https://h/update Tavello TV Player.xml");
        // No value follows the option, so it is ignored.
        QTest::newRow("option last")
            << QStringList{"player", "/ostrin_test_server"} << kBuiltInUpdateAddress;
        // The option's name is matched with regard to case, so "b" is not taken as an address.
        QTest::newRow("capital letters")
            << QStringList{"player", "-OSTRIN_TEST_SERVER", "b"} << kBuiltInUpdateAddress;
        QTest::newRow("twice, the last wins")
            << QStringList{"player", "-ostrin_test_server", "http://a", "/ostrin_test_server",
                           "http://b"}
            << QStringLiteral("http://b/update Tavello TV Player.xml");
        // The option's text stands in the place of the program's name and has no value after it,
        // so the address stays built in.
        QTest::newRow("program name only")
            << QStringList{"-ostrin_test_server"} << kBuiltInUpdateAddress;
    }

    void commandLine() {
        QFETCH(QStringList, arguments);
        QFETCH(QString, address);
        std::vector<QByteArray> bytes;
        std::vector<const char *> argv;
        for (const QString &argument : arguments) {
            bytes.push_back(argument.toLocal8Bit());
        }
        // A second loop, so that the pointers are taken only when the vector has stopped growing.
        // The byte arrays own the characters and stay alive until the comparison is done.
        for (const QByteArray &argument : bytes) {
            argv.push_back(argument.constData());
        }
        QCOMPARE(AddressAfter(argv), address);
    }
};

TAVELLO_SHELL_TEST_MAIN(PlayerFoldersTest)
#include "player_folders_test.moc"
