// The guide refresh thread against the receiver's real guide: what one pass
// does to the display records of the current play list (run on the test's
// own thread with a clock that stands still), that the loop never sleeps
// with PlayListMutex held, and the loop on the test clock: requests,
// absorbed requests, a receiver without time and the stop.
#include "play_list_entries.h"
#include "refresh_epg_date_thread.h"
#include "refresh_guide.h"

#include <QCoreApplication>
#include <QTranslator>
#include <QtTest>

using namespace tavello::test;

namespace {

const QByteArray kNoInformation = "Keine Informationen";

struct Record {
    QByteArray eventName;
    QByteArray startTimeChr;
    QByteArray endTimeChr;
    qint64 progress;
    qint64 startTime;
    qint64 endTime;
    qint32 duration;
};

Record RecordOf(const PlaylistItemInfo *entry) {
    PlayListLock lock;
    const ChannelsItem &item = *entry->pChannelsItem;
    const auto text = [](const char *value) {
        return value == nullptr ? QByteArray("(null)") : QByteArray(value);
    };
    return Record{text(item.eventName), text(item.startTimeChr), text(item.endTimeChr),
                  item.progress,        item.startTime,          item.endTime,
                  item.duration};
}

// A clock that stands still and counts the sleeps made while the sleeping
// thread held PlayListMutex: each of them would hold up the GUI thread.
class LockWatchingClock : public FrozenClock {
public:
    void sleepMs(uint32_t ms) override {
        if (PlayListMutex.isHeldByCurrentThread()) {
            ++sleepsLocked_;
        }
        FrozenClock::sleepMs(ms);
    }
    int sleepsLocked() const { return sleepsLocked_.load(); }

private:
    std::atomic<int> sleepsLocked_{0};
};

// A display record that holds a running event.
void HoldEvent(PlaylistItemInfo *entry, const char *title, int64_t start, int32_t duration) {
    ChannelsItem &item = *entry->pChannelsItem;
    ReplaceText(item.eventName, CopyText(title));
    ReplaceText(item.startTimeChr, ClockText(start));
    ReplaceText(item.endTimeChr, ClockText(start + duration));
    item.startTime = start;
    item.duration = duration;
    item.endTime = start + duration;
}

} // namespace

class RefreshEpgDateThreadTest : public QObject {
    Q_OBJECT

private:
    // An entry of the current play list, owned by the original list.
    PlaylistItemInfo *Channel(uint16_t serviceId, const char *name = "Channel") {
        PlaylistItemInfo *entry = MakeEntry(ServiceOf{name, serviceId, 522000, kTsId, kNetworkId});
        PlayListLock lock;
        GetOriginalPlayListDataBase()->AddNode(entry);
        GetCurrentPlayListDataBase()->AddNode(entry);
        return entry;
    }

    // The number of entries the pass walked.
    int Pass(uint16_t networkId = 0, uint16_t tsId = 0, uint16_t serviceId = 0) {
        RefreshEpgDateThread thread;
        PlayListLock lock;
        return thread.RefreshPlayList(networkId, tsId, serviceId);
    }

    LockWatchingClock frozen_;
    QTranslator german_;

private slots:
    void initTestCase() {
        KvPlayerManager::GetInstance()->BuildChannelLogoTable();
        StartGuide();
        CreatePlayListDataBases();
        QVERIFY(german_.load(QStringLiteral(TAVELLO_STORES_TRANSLATION)));
        QCoreApplication::installTranslator(&german_);
    }

    void init() {
        tavello::os::installClock(&frozen_);
        SetReceiverTime(kNoon);
    }

    void cleanup() {
        tavello::os::installClock(nullptr);
        PlayListLock lock;
        GetCurrentPlayListDataBase()->ClearNode();
        ReleaseEntries(*GetOriginalPlayListDataBase());
    }

    // With every event running only the progress moves: the guide, which
    // holds other titles, is not asked. The pass itself does not sleep; it
    // names the entries it walked, for the loop's 1 ms per entry.
    void runningEventsOnlyMoveOn() {
        QList<PlaylistItemInfo *> entries;
        for (uint16_t id = 0x101; id <= 0x103; ++id) {
            QVERIFY(WritePresentFollowing(id, {{kNoon - 600, 1200, "Other"}}));
            entries.append(Channel(id));
            HoldEvent(entries.last(), "Running", kNoon - 300, 1200);
        }
        const int sleeps = frozen_.sleeps();
        QCOMPARE(Pass(), 3);
        QCOMPARE(frozen_.sleeps(), sleeps);
        for (const PlaylistItemInfo *entry : entries) {
            const Record record = RecordOf(entry);
            QCOMPARE(record.eventName, QByteArray("Running"));
            QCOMPARE(record.progress, qint64{25});
            QCOMPARE(record.startTimeChr, QByteArray("11:55"));
        }
    }

    // The ids of a channel fetch its present event anew although the
    // record's event still runs; 0x8001 is a service id like any other.
    void aNamedChannelIsFetchedAgain() {
        QVERIFY(WritePresentFollowing(0x8001,
                                      {{kNoon - 300, 600, "News"}, {kNoon + 300, 600, "Film"}}));
        QVERIFY(WritePresentFollowing(0x201, {{kNoon - 300, 600, "Other"}}));
        QCOMPARE(StoredShortEventRows(0x8001), 2);
        PlaylistItemInfo *named = Channel(0x8001);
        PlaylistItemInfo *other = Channel(0x201);
        HoldEvent(named, "Running", kNoon - 600, 1200);
        HoldEvent(other, "Running", kNoon - 600, 1200);
        Pass(kNetworkId, kTsId, 0x8001);
        const Record fetched = RecordOf(named);
        QCOMPARE(fetched.eventName, QByteArray("News"));
        QCOMPARE(fetched.startTimeChr, QByteArray("11:55"));
        QCOMPARE(fetched.endTimeChr, QByteArray("12:05"));
        QCOMPARE(fetched.progress, qint64{50});
        QCOMPARE(fetched.startTime, qint64{kNoon - 300});
        QCOMPARE(fetched.endTime, qint64{kNoon + 300});
        QCOMPARE(fetched.duration, 600);
        QCOMPARE(RecordOf(other).eventName, QByteArray("Running"));
        QCOMPARE(RecordOf(other).progress, qint64{50});
    }

    // An event that starts this second is not present yet; an event ending
    // this second still runs (progress 100); one second later the next
    // event is fetched.
    void eventBoundaries() {
        QVERIFY(WritePresentFollowing(0x301, {{kNoon, 600, "Starting"}}));
        QVERIFY(WritePresentFollowing(0x302, {{kNoon - 600, 600, "Ending"}, {kNoon, 600, "Next"}}));
        PlaylistItemInfo *starting = Channel(0x301);
        PlaylistItemInfo *ending = Channel(0x302);
        HoldEvent(ending, "Ending", kNoon - 600, 600);
        Pass();
        QCOMPARE(RecordOf(starting).eventName, kNoInformation);
        QCOMPARE(RecordOf(ending).eventName, QByteArray("Ending"));
        QCOMPARE(RecordOf(ending).progress, qint64{100});

        SetReceiverTime(kNoon + 1);
        Pass();
        QCOMPARE(RecordOf(starting).eventName, QByteArray("Starting"));
        const Record next = RecordOf(ending);
        QCOMPARE(next.eventName, QByteArray("Next"));
        QCOMPARE(next.startTimeChr + "-" + next.endTimeChr, QByteArray("12:00-12:10"));
        QCOMPARE(next.progress, qint64{0});
    }

    // A channel without guide data: the translated "no information", empty
    // times (the shared empty text), numbers 0; the texts it held are
    // released.
    void noGuideData() {
        PlaylistItemInfo *entry = Channel(0x401);
        HoldEvent(entry, "Old", kNoon - 7200, 600);
        entry->pChannelsItem->progress = 7;
        Pass();
        const Record record = RecordOf(entry);
        QCOMPARE(record.eventName, kNoInformation);
        QCOMPARE(entry->pChannelsItem->startTimeChr, SharedEmptyText());
        QCOMPARE(entry->pChannelsItem->endTimeChr, SharedEmptyText());
        QCOMPARE(record.progress + record.startTime + record.endTime + record.duration, qint64{0});
    }

    // While the receiver has no time the pass changes nothing.
    void noReceiverTime() {
        QVERIFY(WritePresentFollowing(0x501, {{kNoon - 300, 600, "News"}}));
        PlaylistItemInfo *entry = Channel(0x501);
        SetReceiverTime(0);
        QCOMPARE(EPG_GetCurrentTime(), 0u);
        QCOMPARE(Pass(), 0);
        QCOMPARE(entry->pChannelsItem->eventName, SharedEmptyText());
    }

    // A pass of the loop is paced with 1 ms per entry, but no sleep is made
    // with PlayListMutex held: the GUI thread, which takes the lock for
    // every change of the lists and every read of a record, would wait for
    // them (on a band of a hundred channels, a tenth of a second a pass).
    void noSleepWithTheLockHeld() {
        QVERIFY(WritePresentFollowing(0x701, {{kNoon - 300, 600, "News"}}));
        PlaylistItemInfo *entry = Channel(0x701);
        Channel(0x702);
        RefreshEpgDateThread thread;
        std::atomic<bool> ended{false};
        QObject::connect(
            &thread, &QThread::finished, &thread, [&ended] { ended.store(true); },
            Qt::DirectConnection);
        std::atomic<int> passes{0};
        StartCountingPasses(thread, passes);
        thread.RequestRefresh(0, 0, 0);
        // The frozen clock's sleeps return at once: this bounds only a hang.
        QTRY_VERIFY_WITH_TIMEOUT(passes.load() >= 1, static_cast<int>(kUntilAsleepAgainMs));
        thread.SetStop(true);
        QVERIFY(thread.wait(kUntilAsleepAgainMs));
        // Orders the thread's last accesses to the object before its memory
        // is used again: QThread::wait does so through locks that
        // ThreadSanitizer cannot see.
        QVERIFY(ended.load());
        QCOMPARE(RecordOf(entry).eventName, QByteArray("News"));
        QCOMPARE(frozen_.sleepsLocked(), 0);
    }

    // The loop on the test clock: a request is served at the end of the
    // cycle sleep; a request made during the pass is absorbed; the ids are
    // taken in 16 bits; a receiver without time still gets the signal; a
    // stop ends the loop after the sleep it is in.
    void theLoop() {
        tavello::os::ScopedTestClock clock;
        SetReceiverTime(kNoon);
        QVERIFY(WritePresentFollowing(0x601, {{kNoon - 300, 600, "First"}}));
        QVERIFY(WritePresentFollowing(0x602, {{kNoon - 300, 600, "Second"}}));
        PlaylistItemInfo *first = Channel(0x601);
        PlaylistItemInfo *second = Channel(0x602);
        RefreshEpgDateThread thread;
        std::atomic<int> passes{0};
        StartCountingPasses(thread, passes);
        QVERIFY(clock->waitForSleepers(1));

        thread.RequestRefresh(0, 0, 0);
        Step(*clock, 999);
        QCOMPARE(RecordOf(first).eventName, QByteArray());
        // The cycle sleep ends: the pass fetches both entries, releases the
        // lock and sleeps 1 ms for each before it signals. The lists are
        // free meanwhile, and a request now is absorbed by this pass.
        Step(*clock, 1);
        QCOMPARE(RecordOf(first).eventName, QByteArray("First"));
        QCOMPARE(RecordOf(second).eventName, QByteArray("Second"));
        thread.RequestRefresh(kNetworkId, kTsId, 0x602);
        Step(*clock, 1);
        QCOMPARE(passes.load(), 0);
        Step(*clock, 1);
        QCOMPARE(passes.load(), 1);
        for (int second = 0; second < 3; ++second) {
            Step(*clock, 1000);
        }
        QCOMPARE(passes.load(), 1);

        // A channel named with ids beyond 16 bits: their low 16 bits count.
        HoldEvent(second, "Running", kNoon - 600, 1200);
        thread.RequestRefresh(kNetworkId + 0x10000, kTsId + 0x20000, 0x602 + 0x30000);
        QVERIFY(DriveUntil(*clock, [&] { return passes.load() == 2; }));
        QCOMPARE(RecordOf(second).eventName, QByteArray("Second"));

        // The receiver's time set to 0 one step after the thread began its
        // cycle sleep is still 0 when the sleep ends.
        Step(*clock, 1);
        SetReceiverTime(0);
        thread.RequestRefresh(0, 0, 0);
        QVERIFY(DriveUntil(*clock, [&] { return passes.load() == 3; }));
        QCOMPARE(RecordOf(first).eventName, QByteArray("First"));

        thread.RequestRefresh(0, 0, 0);
        thread.SetStop(true);
        QVERIFY(!thread.isFinished());
        clock->advance(1000);
        QVERIFY(thread.wait(10000));
        QCOMPARE(passes.load(), 3);
    }
};

int main(int argc, char **argv) {
    QCoreApplication application(argc, argv);
    RefreshEpgDateThreadTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "refresh_epg_date_thread_test.moc"
