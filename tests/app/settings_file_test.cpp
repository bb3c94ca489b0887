// The settings file "Configure/Config.ini" when it does not read as it
// stands: the damaged file is kept aside with its bytes, every value that
// still reads is kept in a fresh file, and the channel list in use is found
// again on disk when the file no longer names it.
#include "player_fixture.h"
#include "saved_lists_on_disk.h"
#include "shell_test_main.h"
#include "stored_file_notices.h"

#include "settings.h"

#include <QtTest>

using namespace tavello::test;

namespace {

const QString kSettingsFile = QStringLiteral("Configure/Config.ini");
const QString kOlderList = QStringLiteral("2024_03_01_08_00_00_000");
const QString kNewerList = QStringLiteral("2024_05_01_20_00_00_000");

// key=value of every value the open store holds, in key order, but for
// the display language, which every start writes.
QStringList StoredValues() {
    QStringList values;
    QSettings *store = Settings::settings();
    for (const QString &key : store->allKeys()) {
        if (key.startsWith(QStringLiteral("OSDLanguageSetting/"))) {
            continue;
        }
        values << key + QLatin1Char('=') + store->value(key).toString();
    }
    values.sort();
    return values;
}

} // namespace

class SettingsFileTest : public QObject {
    Q_OBJECT

private slots:
    void damagedFile_data() {
        QTest::addColumn<QByteArray>("file");  // "@LIST@" stands for the list in use
        QTest::addColumn<QStringList>("kept"); // besides the list in use
        QTest::addColumn<bool>("listNamed");   // the file still names the list
        const QByteArray sound = "[CurrentChannelListConfig]\nCurrentChannelList=@LIST@\n\n"
                                 "[KvPlayer]\nCurrentPlayListIndex=3\n\n"
                                 "[TeleTextSetting]\nFullScreenChecked=false\n"
                                 "SubtitleChecked=true\n";
        const QStringList all = {"KvPlayer/CurrentPlayListIndex=3",
                                 "TeleTextSetting/FullScreenChecked=false",
                                 "TeleTextSetting/SubtitleChecked=true"};
        const auto with = [&sound](const char *from, const char *to) {
            return QByteArray(sound).replace(from, to);
        };
        QTest::newRow("a control byte in a value") << with("Index=3", "Index=\x01"
                                                                      "3")
                                                   << QStringList(all.mid(1)) << true;
        QTest::newRow("a control byte in a group line") << with("[KvPlayer]", "[KvPl\x02"
                                                                              "ayer]")
                                                        << QStringList(all.mid(1)) << true;
        QTest::newRow("a control byte in the list's line")
            << with("List=", "List=\x1b") << all << false;
        QTest::newRow("a line that is no setting")
            << with("FullScreenChecked=false", "FullScreenChecked")
            << QStringList{all.at(0), all.at(2)} << true;
        QTest::newRow("cut short")
            << sound.left(sound.size() - 4) << QStringList(all.mid(0, 2)) << true;
        QTest::newRow("empty") << QByteArray() << QStringList() << false;
        QByteArray noise(3000, '\0');
        for (int i = 0; i < noise.size(); ++i) {
            noise[i] = static_cast<char>((i * 7919) >> 3);
        }
        QTest::newRow("garbage") << noise << QStringList() << false;
    }

    // The user's list in use is the older of two; when the file no longer
    // names it, the newest readable list is the one in use.
    void damagedFile() {
        QFETCH(QByteArray, file);
        QFETCH(QStringList, kept);
        QFETCH(bool, listNamed);
        PlayerFixture fixture;
        const QString older = MakeSavedList(fixture, kOlderList);
        const QString newer = MakeSavedList(fixture, kNewerList);
        QVERIFY(fixture.Write(fixture.DataFile(QStringLiteral("Configure/ChannelListName.json")),
                              ChannelListIndexFileContent({{"Home", older}, {"Holiday", newer}})));
        const QByteArray content = QByteArray(file).replace("@LIST@", older.toUtf8());
        QVERIFY(fixture.Write(fixture.DataFile(kSettingsFile), content));
        StoredFileNotices notices;

        KvPlayerManager *manager = fixture.Init();

        const QString configure = fixture.DataFile(QStringLiteral("Configure"));
        const QStringList copies =
            FilesStartingWith(configure, QStringLiteral("Config.ini.damaged-"));
        QCOMPARE(copies.size(), 1);
        QCOMPARE(FileBytes(configure + QLatin1Char('/') + copies.at(0)), content);
        QCOMPARE(notices.count({"settings file", "kept as"}), size_t{1});
        QCOMPARE(manager->GetCurrentChannelList(), listNamed ? older : newer);
        QStringList expected = kept;
        if (listNamed) {
            expected << QStringLiteral("CurrentChannelListConfig/CurrentChannelList=") + older;
        }
        expected.sort();
        QCOMPARE(StoredValues(), expected);

        // The fresh file holds what was kept and reads as it stands at the
        // next start.
        KvPlayerManager::ReleaseInstance();
        fixture.Init();
        QCOMPARE(FilesStartingWith(configure, QStringLiteral("Config.ini.damaged-")), copies);
        QCOMPARE(StoredValues(), expected);
    }

    // A file as the store writes it is read as it stands and kept in place.
    void soundFileStaysInPlace() {
        PlayerFixture fixture;
        const QString folder = MakeSavedList(fixture, kOlderList);
        QVERIFY(fixture.Write(fixture.DataFile(QStringLiteral("Configure/ChannelListName.json")),
                              ChannelListIndexFileContent({{"Home", folder}})));
        KvPlayerManager *manager = fixture.Init();
        manager->SetCurrentChannelList(folder);
        Settings::settings()->setValue(QStringLiteral("Group/Text"), QStringLiteral("a\tb\x01;c"));
        KvPlayerManager::ReleaseInstance();
        StoredFileNotices notices;
        manager = fixture.Init();
        QCOMPARE(manager->GetCurrentChannelList(), folder);
        QCOMPARE(Settings::settings()->value(QStringLiteral("Group/Text")).toString(),
                 QStringLiteral("a\tb\x01;c"));
        QCOMPARE(FilesStartingWith(fixture.DataFile(QStringLiteral("Configure")),
                                   QStringLiteral("Config.ini.")),
                 QStringList());
        QCOMPARE(notices.lines().size(), size_t{0});
    }
};

TAVELLO_SHELL_TEST_MAIN(SettingsFileTest)

#include "settings_file_test.moc"
