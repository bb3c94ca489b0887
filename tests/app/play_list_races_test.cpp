// The GUI thread against the guide refresh thread: while passes run back to
// back on the real thread and the real guide database, the GUI thread
// rebuilds, sorts, shows, clears and saves the lists under PlayListMutex,
// round after round. Built with ThreadSanitizer (preset tsan) this must
// give no report; in every build the lists stay consistent.
#include "display_record_snapshot.h"
#include "play_list_entries.h"
#include "refresh_epg_date_thread.h"
#include "refresh_guide.h"
#include "settings.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <QtTest>

#include <thread>

using namespace tavello::test;

namespace {

constexpr int kRounds = 1000;
constexpr int kLeastPasses = 10;
constexpr int kChannels = 12;

const char *const kNames[kChannels] = {"ZDF HD",  "Das Erste HD", "arte HD",    "Unknown A",
                                       "3sat HD", "ZDF HD",       "phoenix HD", "Unknown B",
                                       "KiKA HD", "ZDFneo HD",    "ONE HD",     "tagesschau24 HD"};

uint16_t ServiceId(int channel) {
    return static_cast<uint16_t>(0x2000 + channel);
}

// The original list made anew, sorted, and made the current list; the
// custom and deleted lists made anew from copies.
void Rebuild(int round) {
    PlayListDataBase *current = GetCurrentPlayListDataBase();
    PlayListDataBase *original = GetOriginalPlayListDataBase();
    current->ClearNode();
    ReleaseEntries(*original);
    ReleaseEntries(*GetCustomPlayListDataBase());
    ReleaseEntries(*GetDeletedPlayListDataBase());
    for (int i = 0; i < kChannels; ++i) {
        const int channel = (i + round) % kChannels;
        original->AddNode(MakeEntry(ServiceOf{kNames[channel], ServiceId(channel),
                                              522000 + 8000u * static_cast<uint32_t>(channel),
                                              kTsId, kNetworkId}));
    }
    original->Sort(1);
    for (int i = 0; i < original->GetCount(); ++i) {
        current->AddNode(original->GetItemInfo(i));
        (i % 3 == 0 ? GetDeletedPlayListDataBase() : GetCustomPlayListDataBase())
            ->AddNode(MakeEntry(ServiceOf{kNames[i], ServiceId(i)}));
    }
}

} // namespace

class PlayListRacesTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        QVERIFY(folder_.isValid());
        KvPlayerManager *manager = KvPlayerManager::GetInstance();
        manager->BuildChannelLogoTable();
        manager->BuildChannelOrderTable();
        Settings::open(folder_.filePath(QStringLiteral("Config.ini")));
        const QString list = folder_.filePath(QStringLiteral("list/"));
        QVERIFY(QDir().mkpath(list));
        manager->SetCurrentChannelList(list);
        StartGuide();
        CreatePlayListDataBases();
    }

    void cleanupTestCase() {
        // Writes what the saves left waiting, while the folder is there,
        // and closes the settings.
        KvPlayerManager::ReleaseInstance();
        PlayListLock lock;
        GetCurrentPlayListDataBase()->ClearNode();
        ReleaseEntries(*GetOriginalPlayListDataBase());
        ReleaseEntries(*GetCustomPlayListDataBase());
        ReleaseEntries(*GetDeletedPlayListDataBase());
    }

    void rebuildsWhilePassesRun() {
        tavello::os::ScopedTestClock clock;
        SetReceiverTime(kNoon);
        for (int i = 0; i < kChannels; ++i) {
            if (i % 4 != 3) {
                QVERIFY(WritePresentFollowing(
                    ServiceId(i), {{kNoon - 60, 120, "Now"}, {kNoon + 60, 600, "Later"}}));
            }
        }
        // The clock runs on its own, so passes come while the rounds run.
        RunningRefresh refresh(*clock);
        RefreshEpgDateThread &thread = refresh.Thread();

        int round = 0;
        for (; round < kRounds || (refresh.Passes() < kLeastPasses && round < 100 * kRounds);
             ++round) {
            thread.RequestRefresh(round % 7 == 0 ? kNetworkId : 0, round % 7 == 0 ? kTsId : 0,
                                  round % 7 == 0 ? ServiceId(round % kChannels) : 0);
            PlayListLock lock;
            Rebuild(round);
            PlayListDataBase *current = GetCurrentPlayListDataBase();
            QCOMPARE(current->GetCount(), kChannels);
            for (int i = 0; i < current->GetCount(); ++i) {
                const DisplayRecordSnapshot shown =
                    SnapshotDisplayRecord(current->GetItemInfo(i)->pChannelsItem);
                QVERIFY(shown.progress >= 0 && shown.progress <= 100);
            }
            QCOMPARE(current->GetItemInfo(0)->pChannelsItem->channelsName,
                     GetOriginalPlayListDataBase()->GetItemInfo(0)->pChannelsItem->channelsName);
            if (round % 10 == 0) {
                KvPlayerManager::GetInstance()->SaveCustomPlayList();
                KvPlayerManager::GetInstance()->SaveDeletePlayList();
            }
        }
        QVERIFY2(refresh.Passes() >= kLeastPasses, qPrintable(QString::number(refresh.Passes())));
        qInfo("%d rounds, %d passes", round, refresh.Passes());
        PlayListLock lock;
        QCOMPARE(ChannelNames(*GetCurrentPlayListDataBase()).mid(0, 3),
                 (QList<QByteArray>{"Das Erste HD", "ZDF HD", "ZDF HD"}));
    }

private:
    QTemporaryDir folder_;
};

int main(int argc, char **argv) {
    QCoreApplication application(argc, argv);
    PlayListRacesTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "play_list_races_test.moc"
