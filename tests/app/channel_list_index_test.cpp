// The channel-list index and its file "Configure/ChannelListName.json":
// the first start without a file, what a reader accepts, the order the
// writer uses, and the current channel list that loading restores.
#include "channel_list_index.h"
#include "player_fixture.h"
#include "shell_test_main.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

using tavello::test::PlayerFixture;

namespace {

const QString kIndexFile = QStringLiteral("Configure/ChannelListName.json");
const QByteArray kCurrentListInSettings =
    "[CurrentChannelListConfig]\nCurrentChannelList=/lists/2024_01_01_10_00_00_000/\n";

QMap<QString, QString> Index() {
    return GetChnanelListDataBase()->GetMap();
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
        QTest::newRow("a value that is not a string")
            << QByteArray(R"([{"one": 5, "two": null}, "three", [4]])")
            << QStringList{"one=", "two="};
        QTest::newRow("not an array") << QByteArray(R"({"one": "/l/1/"})") << QStringList();
        QTest::newRow("not JSON") << QByteArray("[{\"one\": ") << QStringList();
    }

    // The current list comes from the settings once the file has been read,
    // whatever the file holds.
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
