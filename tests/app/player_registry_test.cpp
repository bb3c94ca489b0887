// The settings singleton's registry values, the machine's system
// information with "SystemInfo.txt", and the program's file version.
#include "player_fixture.h"
#include "program_file_version.h"
#include "shell_test_main.h"
#include "system_info_file.h"

#include <QDirIterator>
#include <QtTest>

using tavello::test::PlayerFixture;

namespace {

// A file that cannot be opened yields the text "<missing>", so a comparison tells it apart from
// one that exists but is empty.
QByteArray FileContent(const QString &path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// Files named like registry keys, as a native-format store on this
// platform would leave them.
QStringList RegistryKeyFiles(const QStringList &folders) {
    QStringList found;
    for (const QString &folder : folders) {
        // The filter takes plain files at any depth; a directory with such a name is not reported.
        QDirIterator it(folder, {QStringLiteral("HKEY_*")}, QDir::Files | QDir::Hidden,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            found << it.next();
        }
    }
    return found;
}

} // namespace

// QtTest runs each private slot as a test of its own. Those that need the manager build a
// PlayerFixture and take the manager from Init(), so the fixture's registry file is what they read
// and write, and no test depends on the order of the others.
class PlayerRegistryTest : public QObject {
    Q_OBJECT

private slots:
    void freshAccountGivesTheDefaults() {
        PlayerFixture fixture;
        KvPlayerManager *manager = fixture.Init();
        QCOMPARE(manager->GetPlayerRejectCount(), 2);
        QCOMPARE(manager->GetDeviceRejectCount(QStringLiteral("A1")), 2);
        QCOMPARE(manager->GetPlayerUpdateAtStart(), false);
        QCOMPARE(manager->GetStickUpdateAtStart(QStringLiteral("A1")), false);
        QCOMPARE(manager->GetLastOfflineTime(), qint64(0));
        QCOMPARE(manager->GetInitalState(), true);
        QCOMPARE(manager->GetAutoSearch(), false);
        // Asking for values must not create the file; defaults are returned without being stored.
        QVERIFY(!QFile::exists(fixture.locations.registryFile));
    }

    // Every value written is in the file when the call returns: a second
    // singleton on the same file reads it back.
    void valuesSurviveTheSingleton() {
        PlayerFixture fixture;
        KvPlayerManager *manager = fixture.Init();
        // The numbers differ from the default of 2, so a lost write shows up. The 0 for B2 below
        // also proves that a stored zero is not mistaken for an absent value.
        manager->SetPlayerRejectCount(-1);
        manager->SetDeviceRejectCount(QStringLiteral("A1"), 1);
        manager->SetDeviceRejectCount(QStringLiteral("B2"), 0);
        manager->SetPlayerUpdateAtStart(true);
        manager->SetStickUpdateAtStart(QStringLiteral("B2"), true);
        // 5000000000 is above 4294967295, the largest unsigned 32-bit number, so a store or
        // conversion that narrows it would fail the comparison after the reload.
        manager->SetLastOfflineTime(5000000000);
        manager->SetAutoSearch(true);
        manager->SetPlayerUpdateAvailableTime(QStringLiteral("2024-05-01"));
        manager->SetDeviceUpdateAvailableTime(QStringLiteral("2024-04-01"));

        // The second Init() replaces the manager, and the pointer has to be taken anew; from here
        // on the values can only come from the file.
        manager = fixture.Init();
        QCOMPARE(manager->GetPlayerRejectCount(), -1);
        QCOMPARE(manager->GetDeviceRejectCount(QStringLiteral("A1")), 1);
        QCOMPARE(manager->GetDeviceRejectCount(QStringLiteral("B2")), 0);
        // C3 was never written and still gets the default: the counts are kept per device. A1
        // likewise has a count but no start flag, so its flag below stays false.
        QCOMPARE(manager->GetDeviceRejectCount(QStringLiteral("C3")), 2);
        QCOMPARE(manager->GetPlayerUpdateAtStart(), true);
        QCOMPARE(manager->GetStickUpdateAtStart(QStringLiteral("A1")), false);
        QCOMPARE(manager->GetStickUpdateAtStart(QStringLiteral("B2")), true);
        QCOMPARE(manager->GetLastOfflineTime(), qint64(5000000000));
        QCOMPARE(manager->GetAutoSearch(), true);

        // Reading the file directly checks the key paths themselves, which a round trip through
        // the manager would not reveal if setter and getter shared a wrong key.
        QSettings file(fixture.locations.registryFile, QSettings::IniFormat);
        QCOMPARE(file.value(QStringLiteral("info/Software/update/PLAYERUPDATEAVAILABLETIME")),
                 QVariant(QStringLiteral("2024-05-01")));
        QCOMPARE(file.value(QStringLiteral("info/Device/update/DEVICEUPDATEAVAILABLETIME")),
                 QVariant(QStringLiteral("2024-04-01")));
        QCOMPARE(file.value(QStringLiteral("Config/Device/B2/STICKUPDATEATSTART")),
                 QVariant(QStringLiteral("true")));
        // The working directory is searched too, because a key name taken as a relative file name
        // would end up there.
        QVERIFY(RegistryKeyFiles({QDir::currentPath(), fixture.folder.path()}).isEmpty());
    }

    // Texts that are not of the value's type give the defaults.
    void unreadableValuesGiveTheDefaults() {
        PlayerFixture fixture;
        // In an INI file a backslash separates key levels, so the first entry is
        // Config/Software/REGECTUPDATE. The text "12x" must be refused as a whole, not read as 12.
        QVERIFY(fixture.Write(fixture.locations.registryFile,
                              "[Config]\nSoftware\\REGECTUPDATE=abc\n"
                              "Software\\PLAYERUPDATEATSTART=maybe\n"
                              "Device\\A1\\DEVICEREGECTUPDATE=12x\n"
                              "[info]\nSoftware\\internet\\LASTOFFLINETIME=soon\n"
                              "Software\\INITALSTATE=false\n"));
        KvPlayerManager *manager = fixture.Init();
        QCOMPARE(manager->GetPlayerRejectCount(), 2);
        QCOMPARE(manager->GetPlayerUpdateAtStart(), false);
        QCOMPARE(manager->GetDeviceRejectCount(QStringLiteral("A1")), 2);
        QCOMPARE(manager->GetLastOfflineTime(), qint64(0));
        // The one readable entry: its default is true, so false proves that the file was read and
        // that the defaults above do not come from an ignored file.
        QCOMPARE(manager->GetInitalState(), false);
    }

    void systemInfoFile_data() {
        QTest::addColumn<QByteArray>("vendor");
        QTest::addColumn<QByteArray>("model");
        QTest::addColumn<QByteArray>("expected");
        QTest::newRow("maker and model")
            << QByteArray("Example Vendor\n") << QByteArray("Model 7\n")
            << QByteArray("System Manufacturer: Example Vendor\nSystem Model: Model 7\n");
        QTest::newRow("no DMI files") << QByteArray() << QByteArray()
                                      << QByteArray("System Manufacturer: \nSystem Model: \n");
    }

    // Read at start and written anew over an earlier file.
    void systemInfoFile() {
        QFETCH(QByteArray, vendor);
        QFETCH(QByteArray, model);
        QFETCH(QByteArray, expected);
        PlayerFixture fixture;
        // An empty vendor marks the row without DMI files: neither file is written, and both
        // values must come out empty.
        if (!vendor.isEmpty()) {
            QVERIFY(
                fixture.Write(fixture.locations.dmiFolder + QStringLiteral("/sys_vendor"), vendor));
            QVERIFY(fixture.Write(fixture.locations.dmiFolder + QStringLiteral("/product_name"),
                                  model));
        }
        const QString path = fixture.DataFile(QStringLiteral("SystemInfo.txt"));
        // In the row without DMI files the new text has 37 bytes and this one 46, so writing
        // without truncation would leave 9 old bytes at the end.
        QVERIFY(fixture.Write(path, "an earlier, longer file of some other content\n"));
        KvPlayerManager *manager = fixture.Init();
        WriteSystemInfo(manager->GetSystemManufacturer(), manager->GetSystemProductName(), path);
        // The DMI texts end in a newline, yet a single line end is expected after each value, so
        // theirs has to be dropped on the way.
        QCOMPARE(FileContent(path), expected);
    }

    void systemInfoFileThatCannotBeWritten() {
        QTemporaryDir folder;
        // The message is the whole check: QtTest fails the test if it does not arrive, and it must
        // be announced before the call. The open fails because the subfolder "missing" does not
        // exist.
        QTest::ignoreMessage(QtDebugMsg, "file not open!");
        WriteSystemInfo(QStringLiteral("a"), QStringLiteral("b"),
                        folder.filePath(QStringLiteral("missing/SystemInfo.txt")));
    }

    void fileVersion() {
        PlayerFixture fixture;
        KvPlayerManager *manager = fixture.Init();
        const QString own = ProgramFileVersion(QCoreApplication::applicationFilePath());
        QVERIFY(!own.isEmpty());
        QCOMPARE(manager->GetPlayerVersion(), own);
        QCOMPARE(own, QStringLiteral(TAVELLO_PROJECT_VERSION));
        // The order matters: GetPlayerVersion() follows the latest GetFileVersion() call, so after
        // a file without a version it is empty too, although it gave the program's version before.
        QCOMPARE(manager->GetFileVersion(fixture.locations.registryFile), QString());
        QCOMPARE(manager->GetPlayerVersion(), QString());
        QCOMPARE(manager->GetFileVersion(QCoreApplication::applicationFilePath()), own);
    }
};

TAVELLO_SHELL_TEST_MAIN(PlayerRegistryTest)
#include "player_registry_test.moc"
