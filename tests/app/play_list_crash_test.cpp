// Saves killed at random moments: a child process saves the custom pair,
// the deleted list and the channel-list index in a loop, alternating
// between two contents, and is killed with SIGKILL. After every kill each
// file reads back as one of the two contents, the custom list exactly,
// names included.
#include "channel_list_index.h"
#include "channel_list_index_file.h"
#include "play_list_entries.h"
#include "play_list_file_format.h"
#include "play_list_mutex.h"
#include "player_fixture.h"

#include "global_application.h"
#include "offscreen_screen_leak.h"

#include <QProcess>
#include <QRandomGenerator>
#include <QtTest>

using namespace tavello::test;

namespace {

// Runs one executable in two roles: the test process starts a copy of itself as the saving child,
// lets it run for a short random time, kills it and loads the files again. Both processes work in
// one temporary folder that is not reset between kills, so a child starts from whatever the kill
// before it left. The test process first saves and reads back both variants itself, and these
// readings are the only contents accepted later.
constexpr int kKills = 20;
const char kSaveLoopArgument[] = "--save-loop";
const QString kListName = QStringLiteral("2024_01_01_10_00_00_000");

// Two custom lists of the same names in another order, so that their data
// files have the same size; the deleted lists and the indexes differ too.
QList<PlaylistItemInfo *> CustomList(int variant) {
    // The last name is split because \xE4 would otherwise take the f and e after it as hex digits.
    // The names have 6, 12, 7 and 8 bytes, rotated 12, 7, 8 and 6, so lengths of one variant cut
    // the other's data in the wrong places: 6 bytes from the start of variant 1 give "Das Er".
    QList<QByteArray> names = {"ZDF HD", "Das Erste HD", "arte HD",
                               "\x05Sch\xE4"
                               "fer"};
    if (variant == 1) {
        std::rotate(names.begin(), names.begin() + 1, names.end());
    }
    QList<PlaylistItemInfo *> entries;
    for (int i = 0; i < names.size(); ++i) {
        // Ids are 0x100 to 0x103 in variant 0 and 0x200 to 0x203 in variant 1, so an entry built
        // from both variants matches neither.
        entries.append(MakeEntry(names[i], static_cast<uint16_t>(0x100 * (variant + 1) + i)));
    }
    return entries;
}

QList<PlaylistItemInfo *> DeletedList(int variant) {
    return {MakeEntry(variant == 0 ? "Deleted A" : "Deleted B with a longer name", 7)};
}

QMap<QString, QString> Index(int variant) {
    QMap<QString, QString> index{{QStringLiteral("first"), QStringLiteral("/lists/1/")}};
    if (variant == 1) {
        index.insert(QStringLiteral("second"), QStringLiteral("/lists/2/"));
    }
    return index;
}

void SaveVariant(KvPlayerManager *manager, int variant) {
    {
        // ReleaseEntries needs this lock; it is held until both lists are filled and their saves
        // asked for.
        PlayListLock lock;
        ReleaseEntries(*GetCustomPlayListDataBase());
        GetCustomPlayListDataBase()->AddNodes(CustomList(variant));
        ReleaseEntries(*GetDeletedPlayListDataBase());
        GetDeletedPlayListDataBase()->AddNodes(DeletedList(variant));
        manager->SaveCustomPlayList();
        manager->SaveDeletePlayList();
    }
    FreeChnanelListDataBase();
    const QMap<QString, QString> index = Index(variant);
    for (auto it = index.cbegin(); it != index.cend(); ++it) {
        CreateChnanelListDataBase()->Insert(it.key(), it.value());
    }
    manager->SaveChannelListNames();
}

PlayerLocations LocationsIn(const QString &folder) {
    PlayerLocations locations;
    locations.dataFolder = folder + QStringLiteral("/data");
    locations.applicationFolder = QStringLiteral(TAVELLO_APP_DIR);
    locations.registryFile = folder + QStringLiteral("/registry.ini");
    locations.dmiFolder = folder + QStringLiteral("/dmi");
    return locations;
}

// The list name is fixed, so parent and child given the same folder save to the same place. The
// list's folder is not made here: initTestCase makes it before the first save.
KvPlayerManager *InitIn(const QString &folder) {
    KvPlayerManager *manager = KvPlayerManager::GetInstance();
    manager->Init(LocationsIn(folder));
    manager->SetCurrentChannelList(manager->GetChannelListPath() + kListName + QDir::separator());
    return manager;
}

// The child: saves the two contents in turn until it is killed, and says
// so once the first round is written.
[[noreturn]] void RunSaveLoop(const QString &folder) {
    KvPlayerManager *manager = InitIn(folder);
    for (int round = 1;; ++round) {
        // Odd rounds save variant 1 and even rounds variant 0, so successive rounds differ and
        // there are new bytes to write.
        SaveVariant(manager, round % 2);
        if (round == 1) {
            // The line goes out only after the play-list files are written, and the flush is
            // needed because stdout to a pipe is buffered.
            manager->WaitForPlayListFiles();
            std::fputs("saving\n", stdout);
            std::fflush(stdout);
        }
    }
}

} // namespace

class PlayListCrashTest : public QObject {
    Q_OBJECT

private:
    struct Contents {
        QList<QByteArray> custom;
        QList<QByteArray> deleted;
        QByteArray index;
    };

    // What a reader gets from the files now.
    Contents Read() {
        Contents contents;
        PlayListLock lock;
        // Emptied before loading, so that what is described comes from the files and not from an
        // earlier save or read.
        ReleaseEntries(*GetCustomPlayListDataBase());
        manager_->LoadCustomPlayList();
        contents.custom = Described(*GetCustomPlayListDataBase());
        ReleaseEntries(*GetDeletedPlayListDataBase());
        manager_->LoadDeletePlayList();
        contents.deleted = Described(*GetDeletedPlayListDataBase());
        QFile index(manager_->GetDataPath() + QStringLiteral("Configure/ChannelListName.json"));
        if (index.open(QIODevice::ReadOnly)) {
            QMap<QString, QString> pairs;
            // The map sorts the pairs by key before they are written out again, so the comparison
            // does not depend on their order in the file. An index that cannot be opened leaves
            // the field empty.
            for (const auto &pair : ChannelListIndexPairs(index.readAll())) {
                pairs.insert(pair.first, pair.second);
            }
            contents.index = ChannelListIndexFileContent(pairs);
        }
        return contents;
    }

    QTemporaryDir folder_;
    KvPlayerManager *manager_ = nullptr;
    Contents expected_[2];

private slots:
    void initTestCase() {
        QVERIFY(folder_.isValid());
        manager_ = InitIn(folder_.path());
        QVERIFY(QDir().mkpath(manager_->GetCurrentChannelList()));
        // Variant 0 comes last and stays on disk, so the first child's round 1, which saves
        // variant 1, has something to change.
        for (int variant : {1, 0}) {
            SaveVariant(manager_, variant);
            expected_[variant] = Read();
            QCOMPARE(expected_[variant].custom.size(), 4);
        }
        // If both variants read back alike, killedSaves could not tell a mixed list from a whole
        // one.
        QVERIFY(expected_[0].custom != expected_[1].custom);
    }

    void cleanupTestCase() {
        {
            PlayListLock lock;
            ReleaseEntries(*GetCustomPlayListDataBase());
        }
        KvPlayerManager::ReleaseInstance();
    }

    void killedSaves() {
        // The fixed seed repeats the same delays in every run, though where a kill lands still
        // depends on scheduling.
        QRandomGenerator random(23);
        int seen[2] = {0, 0};
        for (int kill = 0; kill < kKills; ++kill) {
            QProcess child;
            child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
            child.start(QCoreApplication::applicationFilePath(),
                        {kSaveLoopArgument, folder_.path()});
            QVERIFY(child.waitForStarted());
            // Loops because one waitForReadyRead may bring only part of the line; each wait has
            // its own limit of 60 seconds.
            while (!child.canReadLine()) {
                QVERIFY2(child.waitForReadyRead(60000), "the child saves nothing");
            }
            // From 0 to 39999 microseconds, so the kill comes at most about 40 ms after the line
            // is seen.
            QThread::usleep(random.bounded(40000));
            child.kill();
            // The child must be gone before Read, or it could still change the files being read.
            // CrashExit then shows that it was killed and did not end by itself.
            QVERIFY(child.waitForFinished(60000));
            QCOMPARE(child.exitStatus(), QProcess::CrashExit);

            const Contents found = Read();
            const int custom = found.custom == expected_[0].custom   ? 0
                               : found.custom == expected_[1].custom ? 1
                                                                     : -1;
            QVERIFY2(custom >= 0, qPrintable(QStringLiteral("kill %1: custom list").arg(kill)));
            ++seen[custom];
            // The deleted list and the index are each checked on their own: a kill between two
            // saves may leave them at another variant than the custom list.
            QVERIFY2(found.deleted == expected_[0].deleted || found.deleted == expected_[1].deleted,
                     qPrintable(QStringLiteral("kill %1: deleted list").arg(kill)));
            QVERIFY2(found.index == expected_[0].index || found.index == expected_[1].index,
                     qPrintable(QStringLiteral("kill %1: index").arg(kill)));
        }
        qInfo("custom lists read after the kills: %d of the first, %d of the second", seen[0],
              seen[1]);
    }
};

int main(int argc, char **argv) {
    GlobalApplication application(argc, argv);
    tavello::desktop::IgnoreOffscreenScreenLeak();
    // The child's arguments are the program, the option and the folder, hence 3. RunSaveLoop does
    // not return, so a child never reaches the tests.
    if (argc == 3 && QByteArray(argv[1]) == kSaveLoopArgument) {
        RunSaveLoop(QString::fromLocal8Bit(argv[2]));
    }
    PlayListCrashTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "play_list_crash_test.moc"
