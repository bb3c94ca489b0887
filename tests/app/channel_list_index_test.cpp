// The channel-list index and its file "Configure/ChannelListName.json":
// the first start without a file, what a reader accepts, the order the
// writer uses, and the current channel list that loading restores.
#include "channel_list_index.h"
#include "player_fixture.h"
#include "saved_lists_on_disk.h"
#include "shell_test_main.h"
#include "stored_file_notices.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

using namespace tavello::test;

namespace {

const QString kIndexFile = QStringLiteral("Configure/ChannelListName.json");
const QString kHomeList = QStringLiteral("2024_03_01_08_00_00_000");
const QString kHolidayList = QStringLiteral("2024_05_01_20_00_00_000");
const QByteArray kCurrentListInSettings =
    "[CurrentChannelListConfig]\nCurrentChannelList=/lists/2024_01_01_10_00_00_000/\n";

QMap<QString, QString> Index() {
    return GetChnanelListDataBase()->GetMap();
}

// name=folder of the index, the folder by its own name only.
QStringList NamesAndFolderNames(const QMap<QString, QString> &index) {
    QStringList pairs;
    for (auto it = index.cbegin(); it != index.cend(); ++it) {
        pairs << it.key() + QLatin1Char('=') + QDir(it.value()).dirName();
    }
    return pairs;
}

} // namespace

class ChannelListIndexTest : public QObject {
    Q_OBJECT

private slots:
    // Without a file the index stays empty and the settings file's current
    // list is not used; a missing "Configure" is made by the load.
    void firstStartWithoutAFile() {
        PlayerFixture fixture;
        QVERIFY(fixture.Write(fixture.DataFile(QStringLiteral("Configure/Config.ini")),
                              kCurrentListInSettings));
        QTest::ignoreMessage(QtDebugMsg, "open json file fail!");
        KvPlayerManager *manager = fixture.Init();
        QCOMPARE(GetChnanelListDataBase()->Count(), qint64{0});
        QCOMPARE(manager->GetCurrentChannelList(), QString());

        QDir configure(fixture.DataFile(QStringLiteral("Configure")));
        QVERIFY(configure.removeRecursively());
        QTest::ignoreMessage(QtDebugMsg, "open json file fail!");
        manager->LoadChannelListNames();
        QVERIFY(configure.exists());
    }

    void reading_data() {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QStringList>("pairs"); // name=folder, in name order
        QTest::newRow("two lists") << QByteArray(R"([{"abc": "/l/1/"}, {"Zed": "/l/2/"}])")
                                   << QStringList{"Zed=/l/2/", "abc=/l/1/"};
        QTest::newRow("one object with two members")
            << QByteArray(R"([{"one": "/l/1/", "two": "/l/2/"}])")
            << QStringList{"one=/l/1/", "two=/l/2/"};
        QTest::newRow("a later pair replaces an earlier one")
            << QByteArray(R"([{"one": "/l/1/"}, {"one": "/l/3/"}])") << QStringList{"one=/l/3/"};
    }

    // The current list comes from the settings once the file has been read.
    void reading() {
        QFETCH(QByteArray, file);
        QFETCH(QStringList, pairs);
        PlayerFixture fixture;
        QVERIFY(fixture.Write(fixture.DataFile(kIndexFile), file));
        QVERIFY(fixture.Write(fixture.DataFile(QStringLiteral("Configure/Config.ini")),
                              kCurrentListInSettings));
        KvPlayerManager *manager = fixture.Init();
        QStringList found;
        const QMap<QString, QString> index = Index();
        for (auto it = index.cbegin(); it != index.cend(); ++it) {
            found << it.key() + QLatin1Char('=') + it.value();
        }
        QCOMPARE(found, pairs);
        QCOMPARE(manager->GetCurrentChannelList(),
                 QStringLiteral("/lists/2024_01_01_10_00_00_000/"));
    }

    // One one-member object per name, upper case before lower case; the
    // index is saved at the end and read back at the next start.
    void writingInNameOrder() {
        PlayerFixture fixture;
        fixture.Init();
        ChnanelListDataBase *index = GetChnanelListDataBase();
        index->Insert(QStringLiteral("abc"), QStringLiteral("/l/1/"));
        index->Insert(QStringLiteral("Zed"), QStringLiteral("/l/2/"));
        index->Insert(QStringLiteral("Abc"), QStringLiteral("/l/0/"));
        index->Insert(QStringLiteral("abc"), QStringLiteral("/l/3/"));
        QCOMPARE(index->Count(), qint64{3});
        QCOMPARE(index->Value(QStringLiteral("abc")), QStringLiteral("/l/3/"));
        QCOMPARE(index->Value(QStringLiteral("ABC")), QString());
        KvPlayerManager::ReleaseInstance();

        QFile file(fixture.DataFile(kIndexFile));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QJsonArray written = QJsonDocument::fromJson(file.readAll()).array();
        const QJsonArray expected = {QJsonObject{{"Abc", "/l/0/"}}, QJsonObject{{"Zed", "/l/2/"}},
                                     QJsonObject{{"abc", "/l/3/"}}};
        QCOMPARE(written, expected);

        fixture.Init();
        QCOMPARE(Index().keys(), (QStringList{"Abc", "Zed", "abc"}));
    }

    void damagedFile_data() {
        QTest::addColumn<QByteArray>("file"); // "@HOME@", "@HOLIDAY@": the folders
        QTest::addColumn<QStringList>("index");
        const QByteArray sound = R"([{"Holiday": "@HOLIDAY@"}, {"Home": "@HOME@"}])";
        const QString byDate = QStringLiteral("2024-05-01 20:00:00=") + kHolidayList;
        const QString home = QStringLiteral("Home=") + kHomeList;
        QTest::newRow("garbage") << QByteArray("\x93\x01garbage\xff{[")
                                 << QStringList{QStringLiteral("2024-03-01 08:00:00=") + kHomeList,
                                                byDate};
        QTest::newRow("cut") << sound.left(sound.indexOf("}, {\"Home")) + "}, {\"Ho"
                             << QStringList{QStringLiteral("2024-03-01 08:00:00=") + kHomeList,
                                            QStringLiteral("Holiday=") + kHolidayList};
        QTest::newRow("cut in the first name")
            << QByteArray("[{\"Holi")
            << QStringList{QStringLiteral("2024-03-01 08:00:00=") + kHomeList, byDate};
        QTest::newRow("empty") << QByteArray()
                               << QStringList{QStringLiteral("2024-03-01 08:00:00=") + kHomeList,
                                              byDate};
        QTest::newRow("not an array")
            << QByteArray(R"({"Home": "@HOME@"})") << QStringList{byDate, home};
        QTest::newRow("elements that are no objects")
            << QByteArray(R"(["@HOLIDAY@", {"Home": "@HOME@"}])") << QStringList{byDate, home};
        QTest::newRow("a folder that is no text")
            << QByteArray(R"([{"Holiday": 5}, {"Home": "@HOME@"}])") << QStringList{byDate, home};
    }

    // The damaged file is kept aside as it was, the index is made anew
    // from the list folders (names the file still shows, else the folder's
    // date) and saved, and the list in use stays in use.
    void damagedFile() {
        QFETCH(QByteArray, file);
        QFETCH(QStringList, index);
        PlayerFixture fixture;
        const QString home = MakeSavedList(fixture, kHomeList);
        const QString holiday = MakeSavedList(fixture, kHolidayList);
        const QByteArray content = QByteArray(file)
                                       .replace("@HOME@", home.toUtf8())
                                       .replace("@HOLIDAY@", holiday.toUtf8());
        QVERIFY(fixture.Write(fixture.DataFile(kIndexFile), content));
        QVERIFY(fixture.Write(fixture.DataFile(QStringLiteral("Configure/Config.ini")),
                              SettingsNaming(home)));
        StoredFileNotices notices;

        KvPlayerManager *manager = fixture.Init();

        QCOMPARE(NamesAndFolderNames(Index()), index);
        for (const QString &folder : Index()) {
            QVERIFY2(folder == home || folder == holiday, qPrintable(folder));
        }
        QCOMPARE(manager->GetCurrentChannelList(), home);
        const QString configure = fixture.DataFile(QStringLiteral("Configure"));
        const QStringList copies =
            FilesStartingWith(configure, QStringLiteral("ChannelListName.json.damaged-"));
        QCOMPARE(copies.size(), 1);
        QCOMPARE(FileBytes(configure + QLatin1Char('/') + copies.at(0)), content);
        QCOMPARE(notices.count({"channel-list index", "kept as", "made anew"}), size_t{1});
        QCOMPARE(FileBytes(fixture.DataFile(kIndexFile)), ChannelListIndexFileContent(Index()));

        // Read as it stands at the next start.
        KvPlayerManager::ReleaseInstance();
        manager = fixture.Init();
        QCOMPARE(NamesAndFolderNames(Index()), index);
        QCOMPARE(manager->GetCurrentChannelList(), home);
        QCOMPARE(FilesStartingWith(configure, QStringLiteral("ChannelListName.json.damaged-")),
                 copies);
        QCOMPARE(notices.lines().size(), size_t{1});
    }

    // The whole data folder restored under another home: the index and
    // the settings name the folders where they were; the lists and the one
    // in use are found again below the data folder where it is now.
    void dataFolderMovedToAnotherHome() {
        PlayerFixture fixture;
        const QString home = MakeSavedList(fixture, kHomeList);
        const QString holiday = MakeSavedList(fixture, kHolidayList);
        QVERIFY(fixture.Write(fixture.DataFile(kIndexFile),
                              ChannelListIndexFileContent({{"Home", home}, {"Holiday", holiday}})));
        QVERIFY(fixture.Write(fixture.DataFile(QStringLiteral("Configure/Config.ini")),
                              SettingsNaming(holiday)));
        const QString moved = fixture.folder.filePath(QStringLiteral("other-home/tavello"));
        QVERIFY(QDir().mkpath(QFileInfo(moved).absolutePath()));
        QVERIFY(QDir().rename(fixture.locations.dataFolder, moved));
        fixture.locations.dataFolder = moved;

        KvPlayerManager *manager = fixture.Init();

        QCOMPARE(Index().value(QStringLiteral("Home")), SavedListFolder(fixture, kHomeList));
        QCOMPARE(Index().value(QStringLiteral("Holiday")), SavedListFolder(fixture, kHolidayList));
        QCOMPARE(manager->GetCurrentChannelList(), SavedListFolder(fixture, kHolidayList));
        QCOMPARE(FilesStartingWith(fixture.DataFile(QStringLiteral("Configure")),
                                   QStringLiteral("ChannelListName.json.")),
                 QStringList());
    }

    void processWideIndex() {
        FreeChnanelListDataBase();
        ChnanelListDataBase *index = CreateChnanelListDataBase();
        QCOMPARE(GetChnanelListDataBase(), index);
        QCOMPARE(CreateChnanelListDataBase(), index);
        FreeChnanelListDataBase();
        FreeChnanelListDataBase();
        QCOMPARE(GetChnanelListDataBase()->Count(), qint64{0});
        FreeChnanelListDataBase();
    }
};

TAVELLO_SHELL_TEST_MAIN(ChannelListIndexTest)

#include "channel_list_index_test.moc"
