// The custom and deleted play-list files: what they keep of an entry and
// how, the names in the data file, stored lengths that do not fit, saves
// that fail or are cut short, and where the files lie.
#include "channel_list_index.h"
#include "custom_play_list_files.h"
#include "json_file_save.h"
#include "play_list_file_format.h"
#include "play_list_files_fixture.h"
#include "shell_test_main.h"

#include "permissions_bind_thread.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

using tavello::test::Described;
using tavello::test::MakeEntry;
using tavello::test::PermissionsBindThread;
using tavello::test::PlayListFilesFixture;
using tavello::test::ReleaseEntries;
using tavello::test::ServiceOf;

namespace {

const QString kJson = QStringLiteral("CustomPlayList.json");
const QString kData = QStringLiteral("CustomPlayList.data");
const QString kDeleted = QStringLiteral("DeletePlayList.json");
const QByteArray kLatinName = "\x05Sch\xE4"
                              "fer TV"; // ISO 8859-9, not UTF-8

// Three channels with what the files must keep: a name that is not UTF-8,
// a stale logo name, byte fields 0 and 200, a null and a set event text.
QList<PlaylistItemInfo *> Channels() {
    ServiceOf latin{kLatinName, 0x8001, 690000, 1026, 8468, 7};
    PlaylistItemInfo *first = MakeEntry(latin);
    first->pServiceInfo->m_bVolume = 0;
    first->pServiceInfo->m_bAudioIndex = 200;
    first->pServiceInfo->m_stService.m_bReserv = 0xFF;
    ReleaseText(first->pChannelsItem->eventName);
    PlaylistItemInfo *second = MakeEntry("ZDF HD", 2);
    ReplaceText(second->pChannelsItem->logPicData, CopyText("Stale.png"));
    ReplaceText(second->pChannelsItem->eventName, CopyText("heute journal"));
    ReplaceText(second->pChannelsItem->startTimeChr, CopyText("21:45"));
    second->pChannelsItem->progress = 33;
    second->pChannelsItem->lcnData = -2;
    return {first, second, MakeEntry("Das Erste HD", 1)};
}

void Fill(PlayListDataBase *store, const QList<PlaylistItemInfo *> &entries) {
    ReleaseEntries(*store);
    store->AddNodes(entries);
}

QJsonArray Elements(const QByteArray &json) {
    return QJsonDocument::fromJson(json).object().value("PlaylistItemInfo").toArray();
}

QByteArray Document(const QJsonArray &elements) {
    return QJsonDocument(QJsonObject{{"PlaylistItemInfo", elements}}).toJson();
}

QJsonObject Element(const QJsonValue &channelName, const QJsonValue &serviceName) {
    return QJsonObject{{"pChannelsItem", QJsonObject{{"channelsName", channelName}}},
                       {"service_info_t", QJsonObject{{"m_pbServiceName", serviceName}}}};
}

QByteArray ServiceName(const PlaylistItemInfo *entry) {
    return QByteArray(reinterpret_cast<const char *>(entry->pServiceInfo->m_pbServiceName));
}

// What tells a file left alone from one written anew: its inode and its
// modification time.
QList<qint64> Stamp(const QString &path) {
    struct stat status {};
    if (::stat(QFile::encodeName(path).constData(), &status) != 0) {
        return {};
    }
    return {static_cast<qint64>(status.st_ino), static_cast<qint64>(status.st_mtim.tv_sec),
            static_cast<qint64>(status.st_mtim.tv_nsec)};
}

// Dates the file back to 2001, so that a write now shows in its stamp.
bool DateBack(const QString &path) {
    const timespec old[2] = {{1000000000, 0}, {1000000000, 0}};
    return ::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), old, 0) == 0;
}

// Stands for a file that is not there.
const QByteArray kMissing = "(missing)";

// What a save of Channels() writes.
CustomPlayListContent SavedChannels() {
    const QList<PlaylistItemInfo *> entries = Channels();
    const CustomPlayListContent content = CustomPlayListFileContent(entries);
    for (PlaylistItemInfo *entry : entries) {
        FreePlaylistItem(entry);
    }
    return content;
}

// The files kept aside as damaged ("<name>.damaged-<date>"), by the name
// they had, with their content.
QMap<QString, QByteArray> KeptAside(const QMap<QString, QByteArray> &files) {
    static const QRegularExpression dated(
        QStringLiteral("^(.+)\\.damaged-\\d{4}-\\d\\d-\\d\\d_\\d\\d-\\d\\d-\\d\\d(-\\d+)?$"));
    QMap<QString, QByteArray> kept;
    for (auto file = files.cbegin(); file != files.cend(); ++file) {
        const QRegularExpressionMatch match = dated.match(file.key());
        if (match.hasMatch()) {
            kept.insert(match.captured(1), file.value());
        }
    }
    return kept;
}

bool Link(const QString &from, const QString &to) {
    return ::link(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
}

} // namespace

class PlayListFilesTest : public QObject {
    Q_OBJECT

private:
    // The custom list loaded afresh from the files.
    static QList<QByteArray> LoadedCustomList(KvPlayerManager *manager) {
        PlayListDataBase *custom = GetCustomPlayListDataBase();
        ReleaseEntries(*custom);
        manager->LoadCustomPlayList();
        return Described(*custom);
    }

    // Both lists filled with Channels() and saved; the files of the folder
    // then.
    static QMap<QString, QByteArray> StoreBothLists(PlayListFilesFixture &fixture) {
        Fill(GetCustomPlayListDataBase(), Channels());
        Fill(GetDeletedPlayListDataBase(), Channels());
        fixture.manager->SaveCustomPlayList();
        fixture.manager->SaveDeletePlayList();
        return fixture.Files();
    }

private slots:
    // The custom list comes back exactly, names included; its logo names
    // are made anew from the channel names; the data file holds channel
    // name 1, service name 1, channel name 2, ...
    void customListRoundTrip() {
        PlayListFilesFixture fixture;
        PlayListLock lock;
        PlayListDataBase *custom = GetCustomPlayListDataBase();
        Fill(custom, Channels());
        QList<QByteArray> saved = Described(*custom);
        fixture.manager->SaveCustomPlayList();

        QCOMPARE(fixture.Bytes(kData),
                 kLatinName + kLatinName + "ZDF HDZDF HD" + "Das Erste HDDas Erste HD");
        const QJsonArray elements = Elements(fixture.Bytes(kJson));
        QCOMPARE(elements.size(), 3);
        const QJsonObject service = elements[0].toObject().value("service_info_t").toObject();
        QCOMPARE(service.value("m_bVolume").toString(), QString(QChar(0)));
        QCOMPARE(service.value("m_bAudioIndex").toString(), QStringLiteral("\u00C8"));
        QCOMPARE(service.value("m_pbServiceName").toInt(), kLatinName.size());
        QCOMPARE(service.value("service_info_t").toObject().value("m_dwServiceId").toInt(), 0x8001);
        const QJsonObject display = elements[0].toObject().value("pChannelsItem").toObject();
        QCOMPARE(display.value("eventName").toString(), QString());
        QCOMPARE(display.value("channelsName").toInt(), kLatinName.size());

        const QList<QByteArray> loaded = LoadedCustomList(fixture.manager);
        saved[1].replace(QByteArray("Stale.png").toHex(), QByteArray("ZDF_HD.png").toHex());
        saved[0].replace("event (null)", "event ");
        QCOMPARE(loaded, saved);
        QCOMPARE(custom->GetItemInfo(0)->pChannelsItem->eventName, SharedEmptyText());
        QCOMPARE(custom->GetItemInfo(1)->pChannelsItem->endTimeChr, SharedEmptyText());
    }

    // The deleted list keeps names as JSON strings: a name that is not
    // UTF-8 comes back altered; it lies in the current list's folder and is
    // read from there after a restart.
    void deletedListRoundTrip() {
        PlayListFilesFixture fixture;
        QList<QByteArray> saved;
        {
            PlayListLock lock;
            PlayListDataBase *deleted = GetDeletedPlayListDataBase();
            Fill(deleted, Channels());
            saved = Described(*deleted);
            fixture.manager->SaveDeletePlayList();
            ReleaseEntries(*deleted);
        }
        const QJsonArray elements = Elements(fixture.Bytes(kDeleted));
        QCOMPARE(elements[1].toObject().value("pChannelsItem").toObject().value("channelsName"),
                 QJsonValue("ZDF HD"));

        KvPlayerManager::ReleaseInstance();
        KvPlayerManager *manager = fixture.Init();
        QCOMPARE(QDir::fromNativeSeparators(manager->GetCurrentChannelList()), fixture.listFolder);
        PlayListLock lock;
        manager->LoadDeletePlayList();
        PlayListDataBase *deleted = GetDeletedPlayListDataBase();
        QCOMPARE(deleted->GetCount(), 3);
        const QList<QByteArray> loaded = Described(*deleted);
        QCOMPARE(loaded.mid(1), saved.mid(1));
        QVERIFY(QByteArray(deleted->GetItemInfo(0)->pChannelsItem->channelsName)
                    .contains("\xEF\xBF\xBD"));
        QCOMPARE(QByteArray(deleted->GetItemInfo(1)->pChannelsItem->logPicData),
                 QByteArray("Stale.png"));
    }

    void storedLengths_data() {
        QTest::addColumn<QJsonArray>("elements");
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<QList<QByteArray>>("channelNames");
        QTest::addColumn<QList<QByteArray>>("serviceNames");
        using Bytes = QList<QByteArray>;
        QTest::newRow("-1 reads nothing")
            << QJsonArray{Element(-1, 2), Element(1, 1)} << QByteArray("abcd") << Bytes{"", "c"}
            << Bytes{"ab", "d"};
        QTest::newRow("500 with 10 bytes left")
            << QJsonArray{Element(2, 500), Element(3, 3)} << QByteArray("ab0123456789")
            << Bytes{"ab", ""} << Bytes{"0123456789", ""};
        const QByteArray longName(300, 'n');
        QTest::newRow("a service name of 300 bytes")
            << QJsonArray{Element(1, 300), Element(2, 2)} << QByteArray("c" + longName + "dDsS")
            << Bytes{"c", "dD"} << Bytes{QByteArray(127, 'n'), "sS"};
        QTest::newRow("lengths that are no numbers")
            << QJsonArray{Element("2", QJsonValue()), Element(1.9, 1e300)} << QByteArray("xy")
            << Bytes{"", "x"} << Bytes{"", ""};
    }

    // Names are cut to what the data holds and what a name field holds; the
    // next entry still reads its own bytes. (A pair whose lengths do not add
    // up to the data is not loaded at all: see aPairThatDoesNotReadIsKeptAside.)
    void storedLengths() {
        QFETCH(QJsonArray, elements);
        QFETCH(QByteArray, data);
        QFETCH(QList<QByteArray>, channelNames);
        QFETCH(QList<QByteArray>, serviceNames);
        PlayListFilesFixture fixture;
        const QList<PlaylistItemInfo *> entries = CustomPlayListEntries(Document(elements), data);
        QCOMPARE(entries.size(), channelNames.size());
        for (int i = 0; i < entries.size(); ++i) {
            const PlaylistItemInfo *entry = entries[i];
            QCOMPARE(QByteArray(entry->pChannelsItem->channelsName), channelNames[i]);
            QCOMPARE(ServiceName(entry), serviceNames[i]);
            QCOMPARE(entry->pServiceInfo->m_pbServiceName[127], uint8_t{0});
        }
        for (PlaylistItemInfo *entry : entries) {
            FreePlaylistItem(entry);
        }
    }

    void aPairThatDoesNotReadIsKeptAside_data() {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QByteArray>("data");
        // Whether a save cut short left its links of the pair.
        QTest::addColumn<bool>("linked");
        // What a save of Channels() writes, and a few other shapes of it.
        const CustomPlayListContent saved = SavedChannels();
        const QByteArray none = kMissing;
        QTest::newRow("list file cut")
            << saved.json.left(saved.json.size() / 2) << saved.data << false;
        QTest::newRow("list file garbage")
            << QByteArray("\x01\xff\x80garbage\n") << saved.data << false;
        QTest::newRow("list file empty") << QByteArray() << saved.data << false;
        QTest::newRow("data file empty") << saved.json << QByteArray() << false;
        QTest::newRow("both empty") << QByteArray() << QByteArray() << false;
        QTest::newRow("list file of another shape") << QByteArray("[1, 2]") << saved.data << false;
        QTest::newRow("names longer than the data") << saved.json << saved.data.left(9) << false;
        QTest::newRow("data longer than the names")
            << saved.json << saved.data + "stray bytes" << false;
        QByteArray zeros = saved.data;
        zeros.fill('\0', 6);
        QTest::newRow("zero bytes among the names") << saved.json << zeros << false;
        QTest::newRow("data file without list file") << none << saved.data << false;
        QTest::newRow("list file without data file") << saved.json << none << false;
        QTest::newRow("list file cut, with the links of a save cut short")
            << saved.json.left(saved.json.size() / 2) << saved.data << true;
    }

    // A pair that does not read is neither loaded in part nor replaced by
    // the empty list its load gave: each of its files is kept, byte for
    // byte, under a dated name, and the next save makes a fresh pair beside
    // the copies.
    void aPairThatDoesNotReadIsKeptAside() {
        QFETCH(QByteArray, json);
        QFETCH(QByteArray, data);
        QFETCH(bool, linked);
        PlayListFilesFixture fixture;
        QMap<QString, QByteArray> damaged;
        if (json != kMissing) {
            damaged.insert(kJson, json);
        }
        if (data != kMissing) {
            damaged.insert(kData, data);
        }
        for (auto file = damaged.cbegin(); file != damaged.cend(); ++file) {
            QVERIFY(fixture.Write(fixture.ListFile(file.key()), file.value()));
            QVERIFY(!linked || Link(fixture.ListFile(file.key()),
                                    fixture.ListFile(file.key() + QStringLiteral(".prev"))));
        }
        PlayListLock lock;
        QCOMPARE(LoadedCustomList(fixture.manager), QList<QByteArray>());
        QVERIFY(!fixture.manager->CustomPlayListRead());
        QCOMPARE(KeptAside(fixture.Files()), damaged);
        QCOMPARE(fixture.Files().keys().filter(
                     QRegularExpression("^CustomPlayList\\.[a-z]+(\\.prev)?$")),
                 QStringList());

        Fill(GetCustomPlayListDataBase(), {MakeEntry("Das Erste HD", 1)});
        fixture.manager->SaveCustomPlayList();
        const QMap<QString, QByteArray> files = fixture.Files();
        QCOMPARE(KeptAside(files), damaged);
        QCOMPARE(files.value(kData), QByteArray("Das Erste HDDas Erste HD"));
        QCOMPARE(LoadedCustomList(fixture.manager).size(), 1);
        QVERIFY(fixture.manager->CustomPlayListRead());
    }

    // No files at all is a list without a custom order: nothing to keep.
    void aListWithoutCustomOrder() {
        PlayListFilesFixture fixture;
        PlayListLock lock;
        QCOMPARE(LoadedCustomList(fixture.manager), QList<QByteArray>());
        QVERIFY(!fixture.manager->CustomPlayListRead());
        QVERIFY(fixture.Files().isEmpty());
    }

    void aDeletedListThatDoesNotReadIsKeptAside_data() {
        QTest::addColumn<QByteArray>("deleted");
        const QList<PlaylistItemInfo *> entries = Channels();
        const QByteArray saved = DeletePlayListFileContent(entries);
        for (PlaylistItemInfo *entry : entries) {
            FreePlaylistItem(entry);
        }
        QTest::newRow("cut") << saved.left(saved.size() / 3);
        QTest::newRow("garbage") << QByteArray("\x7f"
                                               "ELF\x02\x01\x01 garbage");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("of another shape") << QByteArray("{\"PlaylistItemInfo\": 7}");
    }

    // A deleted list that does not read is kept aside and loads as empty;
    // the custom list beside it loads as it was saved.
    void aDeletedListThatDoesNotReadIsKeptAside() {
        QFETCH(QByteArray, deleted);
        PlayListFilesFixture fixture;
        PlayListLock lock;
        StoreBothLists(fixture);
        const QList<QByteArray> custom = LoadedCustomList(fixture.manager);
        QVERIFY(fixture.Write(fixture.ListFile(kDeleted), deleted));

        ReleaseEntries(*GetDeletedPlayListDataBase());
        fixture.manager->LoadDeletePlayList();
        QCOMPARE(GetDeletedPlayListDataBase()->GetCount(), 0);
        QCOMPARE(LoadedCustomList(fixture.manager), custom);
        QCOMPARE(KeptAside(fixture.Files()), (QMap<QString, QByteArray>{{kDeleted, deleted}}));
        QVERIFY(!fixture.Files().contains(kDeleted));

        fixture.manager->SaveDeletePlayList();
        QCOMPARE(Elements(fixture.Bytes(kDeleted)).size(), 0);
        QCOMPARE(KeptAside(fixture.Files()), (QMap<QString, QByteArray>{{kDeleted, deleted}}));
    }

    // An element without records, or not even an object, gives an entry
    // with fresh zero records of its own.
    void elementsWithoutRecords() {
        PlayListFilesFixture fixture;
        const QJsonArray elements = {
            QJsonObject(), 7,
            QJsonObject{{"pChannelsItem", QJsonObject()}, {"service_info_t", "text"}}};
        QVERIFY(fixture.Write(fixture.ListFile(kDeleted), Document(elements)));
        PlayListLock lock;
        fixture.manager->LoadDeletePlayList();
        PlayListDataBase *deleted = GetDeletedPlayListDataBase();
        QCOMPARE(deleted->GetCount(), 3);
        const dvb_service_t zero{};
        for (int i = 0; i < 3; ++i) {
            const PlaylistItemInfo *entry = deleted->GetItemInfo(i);
            QVERIFY(entry->pChannelsItem != nullptr && entry->pServiceInfo != nullptr);
            QVERIFY(i == 0 || entry->pChannelsItem != deleted->GetItemInfo(i - 1)->pChannelsItem);
            QCOMPARE(entry->pChannelsItem->channelsName, SharedEmptyText());
            QCOMPARE(entry->pChannelsItem->logPicData, SharedEmptyText());
            QCOMPARE(entry->pChannelsItem->progress, int64_t{0});
            QCOMPARE(std::memcmp(entry->pServiceInfo, &zero, sizeof(zero)), 0);
        }
    }

    // When one of the two files cannot be written, neither is.
    void aSaveThatCannotWriteOneFileCommitsNeither_data() {
        QTest::addColumn<QString>("blocked");
        QTest::addColumn<QString>("message");
        QTest::newRow("data") << kData << "open data file fail!";
        QTest::newRow("json") << kJson << "open json file fail!";
    }

    void aSaveThatCannotWriteOneFileCommitsNeither() {
        QFETCH(QString, blocked);
        QFETCH(QString, message);
        PlayListFilesFixture fixture;
        PlayListLock lock;
        Fill(GetCustomPlayListDataBase(), Channels());
        fixture.manager->SaveCustomPlayList();
        fixture.manager->WaitForPlayListFiles();
        QFile::remove(fixture.ListFile(blocked));
        QVERIFY(QDir().mkdir(fixture.ListFile(blocked)));
        const QMap<QString, QByteArray> before = fixture.Files();
        Fill(GetCustomPlayListDataBase(), {MakeEntry("Other", 9)});
        QTest::ignoreMessage(QtDebugMsg, qPrintable(message));
        fixture.manager->SaveCustomPlayList();
        QCOMPARE(fixture.Files(), before);
    }

    // A read-only channel-list folder and "Configure": every save leaves
    // every file as it was, even for the superuser.
    void aReadOnlyFolderKeepsEveryFile() {
        PlayListFilesFixture fixture;
        // Bound before the first save, which starts the thread that writes
        // the play-list files: that thread takes over the bound rights.
        PermissionsBindThread bound;
        QVERIFY(bound.active());
        PlayListLock lock;
        Fill(GetCustomPlayListDataBase(), Channels());
        Fill(GetDeletedPlayListDataBase(), Channels());
        GetChnanelListDataBase()->Insert(QStringLiteral("list"), fixture.listFolder);
        fixture.manager->SaveCustomPlayList();
        fixture.manager->SaveDeletePlayList();
        fixture.manager->SaveChannelListNames();
        const QString index = fixture.DataFile(QStringLiteral("Configure/ChannelListName.json"));
        const QMap<QString, QByteArray> before = fixture.Files();
        QFile indexFile(index);
        QVERIFY(indexFile.open(QIODevice::ReadOnly));
        const QByteArray indexBefore = indexFile.readAll();
        indexFile.close();

        const QFile::Permissions readOnly = QFile::ReadOwner | QFile::ExeOwner;
        QVERIFY(QFile::setPermissions(fixture.listFolder, readOnly));
        QVERIFY(QFile::setPermissions(fixture.DataFile(QStringLiteral("Configure")), readOnly));
        Fill(GetCustomPlayListDataBase(), {MakeEntry("Other", 9)});
        Fill(GetDeletedPlayListDataBase(), {MakeEntry("Other", 9)});
        GetChnanelListDataBase()->Insert(QStringLiteral("other"), fixture.listFolder);
        // The play-list files' thread reports its failures: every message
        // it is to give is expected before it starts, since QTest's list of
        // expected messages is not to be changed while another thread
        // reports.
        QTest::ignoreMessage(QtDebugMsg, "open json file fail!");
        QTest::ignoreMessage(QtDebugMsg, "open data file fail!");
        QTest::ignoreMessage(QtDebugMsg, "open json file fail!");
        fixture.manager->SaveCustomPlayList();
        fixture.manager->SaveDeletePlayList();
        fixture.manager->WaitForPlayListFiles();
        QTest::ignoreMessage(QtDebugMsg, "open json file fail!");
        fixture.manager->SaveChannelListNames();
        const QFile::Permissions writable = readOnly | QFile::WriteOwner;
        QFile::setPermissions(fixture.listFolder, writable);
        QFile::setPermissions(fixture.DataFile(QStringLiteral("Configure")), writable);
        QCOMPARE(fixture.Files(), before);
        QVERIFY(indexFile.open(QIODevice::ReadOnly));
        QCOMPARE(indexFile.readAll(), indexBefore);
    }

    // A disk that takes no more bytes (here a file-size limit of 8 bytes):
    // every save reports its failure and leaves every file as it was, not
    // an empty or short file in its place.
    void aFullDiskKeepsEveryFile() {
        PlayListFilesFixture fixture;
        PlayListLock lock;
        const QMap<QString, QByteArray> before = StoreBothLists(fixture);
        QVERIFY(before.value(kDeleted).size() > 8);

        Fill(GetCustomPlayListDataBase(), {MakeEntry("Other", 9)});
        Fill(GetDeletedPlayListDataBase(), {MakeEntry("Other", 9)});
        rlimit unlimited{};
        QCOMPARE(getrlimit(RLIMIT_FSIZE, &unlimited), 0);
        rlimit full = unlimited;
        full.rlim_cur = 8;
        const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
        QCOMPARE(setrlimit(RLIMIT_FSIZE, &full), 0);
        // Both expected before the play-list files' thread reports (above).
        QTest::ignoreMessage(QtDebugMsg, QRegularExpression("^cannot write the custom play list"));
        QTest::ignoreMessage(QtDebugMsg, QRegularExpression("^cannot write .*DeletePlayList"));
        fixture.manager->SaveCustomPlayList();
        fixture.manager->SaveDeletePlayList();
        fixture.manager->WaitForPlayListFiles();
        setrlimit(RLIMIT_FSIZE, &unlimited);
        std::signal(SIGXFSZ, previousHandler);

        QCOMPARE(fixture.Files(), before);
    }

    // The states a save cut short can leave: the reader takes the pair of
    // the last complete save, and the next save leaves a clean folder.
    void savesCutShort() {
        PlayListFilesFixture fixture;
        PlayListLock lock;
        const QList<PlaylistItemInfo *> oldList = Channels();
        Fill(GetCustomPlayListDataBase(), oldList);
        const QList<QByteArray> oldLines = Described(*GetCustomPlayListDataBase());
        fixture.manager->SaveCustomPlayList();
        // The new list holds the same names in another order: the lengths
        // add up to the same size.
        QList<PlaylistItemInfo *> reordered = oldList;
        std::reverse(reordered.begin(), reordered.end());
        const CustomPlayListContent newContent = CustomPlayListFileContent(reordered);
        QVERIFY(newContent.data.size() == fixture.Bytes(kData).size());

        // The links made and the .data replaced, the .json not yet.
        const QString json = fixture.ListFile(kJson);
        const QString data = fixture.ListFile(kData);
        QCOMPARE(::link(QFile::encodeName(json), QFile::encodeName(json + ".prev")), 0);
        QCOMPARE(::link(QFile::encodeName(data), QFile::encodeName(data + ".prev")), 0);
        QVERIFY(fixture.Write(data + ".new", newContent.data));
        QCOMPARE(::rename(QFile::encodeName(data + ".new"), QFile::encodeName(data)), 0);
        QList<QByteArray> loaded = LoadedCustomList(fixture.manager);
        loaded[1].replace(QByteArray("ZDF_HD.png").toHex(), QByteArray("Stale.png").toHex());
        loaded[0].replace("event ", "event (null)");
        QCOMPARE(loaded, oldLines);

        // The .json replaced too: the new pair.
        QVERIFY(fixture.Write(json + ".new", newContent.json));
        QCOMPARE(::rename(QFile::encodeName(json + ".new"), QFile::encodeName(json)), 0);
        QCOMPARE(LoadedCustomList(fixture.manager).size(), 3);
        QCOMPARE(
            QByteArray(GetCustomPlayListDataBase()->GetItemInfo(0)->pChannelsItem->channelsName),
            QByteArray("Das Erste HD"));

        // A save now starts from the pair the reader takes and leaves no
        // link behind.
        Fill(GetCustomPlayListDataBase(), {MakeEntry("Other", 9)});
        fixture.manager->SaveCustomPlayList();
        QCOMPARE(fixture.Files().keys(), (QStringList{kData, kJson}));
        QCOMPARE(
            QByteArray(GetCustomPlayListDataBase()->GetItemInfo(0)->pChannelsItem->channelsName),
            QByteArray("Other"));
        QCOMPARE(LoadedCustomList(fixture.manager).size(), 1);
    }

    // Without a link of the .json, the lengths decide: they add up to the
    // .data.prev's size and not to the .data's.
    void savesCutShortWithoutALinkOfTheJson() {
        PlayListFilesFixture fixture;
        PlayListLock lock;
        Fill(GetCustomPlayListDataBase(), {MakeEntry("Das Erste HD", 1)});
        fixture.manager->SaveCustomPlayList();
        fixture.manager->WaitForPlayListFiles();
        const QString data = fixture.ListFile(kData);
        QCOMPARE(::link(QFile::encodeName(data), QFile::encodeName(data + ".prev")), 0);
        QVERIFY(fixture.Write(data + ".new", "a longer list of names"));
        QCOMPARE(::rename(QFile::encodeName(data + ".new"), QFile::encodeName(data)), 0);
        QCOMPARE(LoadedCustomList(fixture.manager).size(), 1);
        QCOMPARE(
            QByteArray(GetCustomPlayListDataBase()->GetItemInfo(0)->pChannelsItem->channelsName),
            QByteArray("Das Erste HD"));
    }

    // A save of the bytes the files already hold leaves them alone (the
    // same inode and modification time) and reports success, as the saves
    // of every list rebuild do; other bytes are written, both files of the
    // pair when only one differs, and a file holding the content and more.
    void aSaveOfTheStoredBytesWritesNothing() {
        PlayListFilesFixture fixture;
        PlayListLock lock;
        const QMap<QString, QByteArray> stored = StoreBothLists(fixture);
        const QByteArray json = stored.value(kJson);
        const QByteArray data = stored.value(kData);
        const QByteArray deleted = stored.value(kDeleted);
        const QString deletedPath = fixture.ListFile(kDeleted);
        QMap<QString, QList<qint64>> stamps;
        for (const QString &name : stored.keys()) {
            QVERIFY(DateBack(fixture.ListFile(name)));
            stamps.insert(name, Stamp(fixture.ListFile(name)));
        }

        QVERIFY(SaveCustomPlayListFiles(fixture.listFolder, json, data));
        QVERIFY(SaveJsonFile(deletedPath, deleted));
        fixture.manager->SaveCustomPlayList();
        fixture.manager->SaveDeletePlayList();
        fixture.manager->WaitForPlayListFiles();
        for (const QString &name : stored.keys()) {
            QCOMPARE(Stamp(fixture.ListFile(name)), stamps.value(name));
        }
        QCOMPARE(fixture.Files(), stored);

        // Another writer changes a file already left alone, in place and
        // to the same size: the next save still compares and writes it.
        {
            QFile inPlace(deletedPath);
            QVERIFY(inPlace.open(QIODevice::ReadWrite));
            QCOMPARE(inPlace.write(QByteArray(deleted.size(), ' ')), qint64(deleted.size()));
        }
        QVERIFY(SaveJsonFile(deletedPath, deleted));
        QCOMPARE(fixture.Bytes(kDeleted), deleted);
        QVERIFY(DateBack(deletedPath));
        stamps.insert(kDeleted, Stamp(deletedPath));

        QByteArray otherData = data;
        otherData[otherData.size() - 1] = 'X';
        QVERIFY(SaveCustomPlayListFiles(fixture.listFolder, json, otherData));
        QCOMPARE(fixture.Bytes(kJson), json);
        QCOMPARE(fixture.Bytes(kData), otherData);
        QVERIFY(Stamp(fixture.ListFile(kJson)) != stamps.value(kJson));
        QVERIFY(Stamp(fixture.ListFile(kData)) != stamps.value(kData));
        QCOMPARE(fixture.Files().keys(), stored.keys());

        QVERIFY(SaveJsonFile(deletedPath, deleted + ' '));
        QCOMPARE(fixture.Bytes(kDeleted), deleted + ' ');
        QVERIFY(Stamp(deletedPath) != stamps.value(kDeleted));
        QVERIFY(DateBack(deletedPath));
        const QList<qint64> longer = Stamp(deletedPath);
        QVERIFY(SaveJsonFile(deletedPath, deleted));
        QCOMPARE(fixture.Bytes(kDeleted), deleted);
        QVERIFY(Stamp(deletedPath) != longer);
    }

    void aSaveCutShortIsFinishedEvenForTheStoredBytes_data() {
        QTest::addColumn<bool>("jsonLinked");
        QTest::newRow("both files linked") << true;
        QTest::newRow("the data file linked") << false;
    }

    // A save cut short after the .data was replaced, then a save of the
    // very bytes the two files now hold: it is made as any save, so no link
    // is left behind that would make a reader take the previous .data.
    void aSaveCutShortIsFinishedEvenForTheStoredBytes() {
        QFETCH(bool, jsonLinked);
        PlayListFilesFixture fixture;
        PlayListLock lock;
        Fill(GetCustomPlayListDataBase(), {MakeEntry("Das Erste HD", 1)});
        fixture.manager->SaveCustomPlayList();
        const QByteArray json = fixture.Bytes(kJson);
        const QByteArray newData = "a longer list of names";
        const QString jsonPath = fixture.ListFile(kJson);
        const QString dataPath = fixture.ListFile(kData);
        QVERIFY(!jsonLinked || Link(jsonPath, jsonPath + ".prev"));
        QVERIFY(Link(dataPath, dataPath + ".prev"));
        QVERIFY(fixture.Write(dataPath + ".new", newData));
        QCOMPARE(::rename(QFile::encodeName(dataPath + ".new"), QFile::encodeName(dataPath)), 0);

        QVERIFY(SaveCustomPlayListFiles(fixture.listFolder, json, newData));
        QCOMPARE(fixture.Files(), (QMap<QString, QByteArray>{{kJson, json}, {kData, newData}}));
    }

    // A read-only channel-list folder refuses a save of the stored bytes as
    // it refuses any other save: the caller still learns that it failed.
    void aReadOnlyFolderRefusesEvenTheStoredBytes() {
        PlayListFilesFixture fixture;
        PlayListLock lock;
        const QMap<QString, QByteArray> stored = StoreBothLists(fixture);

        const QFile::Permissions readOnly = QFile::ReadOwner | QFile::ExeOwner;
        QVERIFY(QFile::setPermissions(fixture.listFolder, readOnly));
        {
            PermissionsBindThread bound;
            QVERIFY(bound.active());
            QTest::ignoreMessage(QtDebugMsg, "open json file fail!");
            QTest::ignoreMessage(QtDebugMsg, "open data file fail!");
            QVERIFY(!SaveCustomPlayListFiles(fixture.listFolder, stored.value(kJson),
                                             stored.value(kData)));
            QTest::ignoreMessage(QtDebugMsg, "open json file fail!");
            QVERIFY(!SaveJsonFile(fixture.ListFile(kDeleted), stored.value(kDeleted)));
        }
        QFile::setPermissions(fixture.listFolder, readOnly | QFile::WriteOwner);
        QCOMPARE(fixture.Files(), stored);
    }

    // Without a current channel list nothing is read or written, not even
    // in the working folder.
    void noCurrentChannelList() {
        PlayListFilesFixture fixture;
        QTemporaryDir working;
        const QString previous = QDir::currentPath();
        QVERIFY(QDir::setCurrent(working.path()));
        for (const QString &current : {QString(), QStringLiteral("relative/list/")}) {
            fixture.manager->SetCurrentChannelList(current);
            PlayListLock lock;
            Fill(GetCustomPlayListDataBase(), Channels());
            for (const char *step : {"SaveCustomPlayList", "SaveDeletePlayList",
                                     "LoadDeletePlayList", "LoadCustomPlayList"}) {
                QTest::ignoreMessage(
                    QtDebugMsg,
                    qPrintable(
                        QStringLiteral("%1: no channel list is current").arg(QLatin1String(step))));
            }
            fixture.manager->SaveCustomPlayList();
            fixture.manager->SaveDeletePlayList();
            fixture.manager->LoadDeletePlayList();
            fixture.manager->LoadCustomPlayList();
            QCOMPARE(GetCustomPlayListDataBase()->GetCount(), 3);
            QCOMPARE(GetDeletedPlayListDataBase()->GetCount(), 0);
        }
        QDir::setCurrent(previous);
        QCOMPARE(QDir(working.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
                 QStringList());
        QCOMPARE(fixture.Files(), (QMap<QString, QByteArray>()));
    }

    // At the end the lists are saved only when they changed; the deleted
    // list is emptied and the index saved in every case.
    void savedAtTheEndWhenChanged() {
        for (const bool changed : {false, true}) {
            PlayListFilesFixture fixture;
            {
                PlayListLock lock;
                Fill(GetCustomPlayListDataBase(), Channels());
                Fill(GetDeletedPlayListDataBase(), Channels());
            }
            fixture.manager->SetPlayListChanged(changed);
            KvPlayerManager::ReleaseInstance();
            QCOMPARE(GetDeletedPlayListDataBase()->GetCount(), 0);
            QCOMPARE(QFile::exists(fixture.ListFile(kJson)), changed);
            QCOMPARE(QFile::exists(fixture.ListFile(kDeleted)), changed);
            QVERIFY(
                QFile::exists(fixture.DataFile(QStringLiteral("Configure/ChannelListName.json"))));
        }
    }
};

TAVELLO_SHELL_TEST_MAIN(PlayListFilesTest)

#include "play_list_files_test.moc"
