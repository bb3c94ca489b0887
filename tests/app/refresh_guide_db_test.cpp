// The guide refresh thread on the test clock over a current play list of 30
// channels against the receiver's guide database: the present events, their
// times and progress show after one request; channels without guide data
// show "no information"; once the present events have ended, the next
// request shows the following events.
#include "play_list_entries.h"
#include "refresh_epg_date_thread.h"
#include "refresh_guide.h"

#include <QCoreApplication>
#include <QtTest>

using namespace tavello::test;

namespace {

constexpr int kChannels = 30;
constexpr uint32_t kPresentSeconds = 3000;
constexpr uint32_t kFollowingSeconds = 1200;

// Every fifth channel has no guide data; the second has service id 0x8001.
uint16_t ServiceId(int channel) {
    return channel == 1 ? 0x8001 : static_cast<uint16_t>(0x1000 + channel);
}

bool HasEvents(int channel) {
    return channel % 5 != 4;
}

// Channel i's present event began 30 (i + 1) seconds before noon: its
// progress stays i + 1 for the first 30 seconds after noon.
int64_t PresentStart(int channel) {
    return kNoon - 30 * (channel + 1);
}

QByteArray ClockOf(int64_t seconds) {
    char *text = ClockText(seconds);
    const QByteArray clock(text);
    ReleaseText(text);
    return clock;
}

struct Shown {
    QByteArray title;
    QByteArray times;
    qint64 progress;
};

Shown ShownBy(const PlaylistItemInfo *entry) {
    PlayListLock lock;
    const ChannelsItem &item = *entry->pChannelsItem;
    return Shown{item.eventName, QByteArray(item.startTimeChr) + "-" + QByteArray(item.endTimeChr),
                 item.progress};
}

} // namespace

class RefreshGuideDbTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        KvPlayerManager::GetInstance()->BuildChannelLogoTable();
        StartGuide();
        CreatePlayListDataBases();
    }

    void presentThenFollowingEvents() {
        tavello::os::ScopedTestClock clock;
        SetReceiverTime(kNoon);
        QList<PlaylistItemInfo *> entries;
        for (int i = 0; i < kChannels; ++i) {
            if (HasEvents(i)) {
                const int64_t start = PresentStart(i);
                QVERIFY(WritePresentFollowing(
                    ServiceId(i), {{start, kPresentSeconds, "Present " + std::to_string(i)},
                                   {start + kPresentSeconds, kFollowingSeconds,
                                    "Following " + std::to_string(i)}}));
                QCOMPARE(StoredShortEventRows(ServiceId(i)), 2);
            }
            entries.append(MakeEntry(ServiceOf{"Channel " + QByteArray::number(i), ServiceId(i),
                                               522000u + 8000u * static_cast<uint32_t>(i % 6),
                                               kTsId, kNetworkId}));
        }
        {
            PlayListLock lock;
            GetOriginalPlayListDataBase()->AddNodes(entries);
            GetCurrentPlayListDataBase()->AddNodes(entries);
        }
        const QByteArray noInformation =
            QCoreApplication::translate("RefreshEpgDateThread", "no information").toUtf8();

        RefreshEpgDateThread thread;
        std::atomic<int> passes{0};
        StartCountingPasses(thread, passes);
        QVERIFY(clock->waitForSleepers(1));
        thread.RequestRefresh(0, 0, 0);
        QVERIFY(DriveUntil(*clock, [&] { return passes.load() == 1; }));
        for (int i = 0; i < kChannels; ++i) {
            const Shown shown = ShownBy(entries[i]);
            if (!HasEvents(i)) {
                QCOMPARE(shown.title, noInformation);
                QCOMPARE(shown.times, QByteArray("-"));
                QCOMPARE(shown.progress, qint64{0});
                continue;
            }
            const int64_t start = PresentStart(i);
            QCOMPARE(shown.title, "Present " + QByteArray::number(i));
            QCOMPARE(shown.times, ClockOf(start) + "-" + ClockOf(start + kPresentSeconds));
            QCOMPARE(shown.progress, qint64{i + 1});
        }

        // Past the end of every present event (the last ends at 12:49:30).
        for (int second = 0; second < 3000; ++second) {
            Step(*clock, 1000);
        }
        thread.RequestRefresh(0, 0, 0);
        QVERIFY(DriveUntil(*clock, [&] { return passes.load() == 2; }));
        for (int i = 0; i < kChannels; ++i) {
            const Shown shown = ShownBy(entries[i]);
            if (!HasEvents(i)) {
                QCOMPARE(shown.title, noInformation);
                continue;
            }
            const int64_t start = PresentStart(i) + kPresentSeconds;
            QCOMPARE(shown.title, "Following " + QByteArray::number(i));
            QCOMPARE(shown.times, ClockOf(start) + "-" + ClockOf(start + kFollowingSeconds));
        }

        thread.SetStop(true);
        clock->advance(1000);
        QVERIFY(thread.wait(10000));
        PlayListLock lock;
        GetCurrentPlayListDataBase()->ClearNode();
        ReleaseEntries(*GetOriginalPlayListDataBase());
    }
};

int main(int argc, char **argv) {
    QCoreApplication application(argc, argv);
    RefreshGuideDbTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "refresh_guide_db_test.moc"
