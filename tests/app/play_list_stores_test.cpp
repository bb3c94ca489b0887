// The play-list entries and stores: releasing entries by the release rule,
// positions outside a list, the channel-order sort, the service comparison,
// the four process-wide stores and PlayListMutex's contract.
#include "display_record_snapshot.h"
#include "play_list_entries.h"
#include "play_list_mutex.h"

#include <QCoreApplication>
#include <QProcess>
#include <QtTest>

using tavello::test::ChannelNames;
using tavello::test::MakeEntry;
using tavello::test::ReleaseEntries;
using tavello::test::ServiceOf;

namespace {

using Names = QList<QByteArray>;

// The changes a child process makes without PlayListMutex, by name.
const char kUnlockedArgument[] = "--unlocked";

// Runs in a child process that holds no PlayListLock, so the named call has to end the process at
// its assertion. Reaching the return means that no assertion fired, which the parent sees as a
// normal exit and counts as a failure. A name that matches no branch ends the same way.
int RunUnlockedChange(const QString &change) {
    PlayListDataBase store;
    PlaylistItemInfo *entry = MakeEntry("Das Erste HD", 1);
    if (change == QLatin1String("AddNode")) {
        store.AddNode(entry);
    } else if (change == QLatin1String("Sort")) {
        // The store is still empty here, as it is for DeleteNodeAndContent, so the assertion has
        // to come before a check of count or position could return early.
        store.Sort(1);
    } else if (change == QLatin1String("DeleteNodeAndContent")) {
        store.DeleteNodeAndContent(0);
    } else if (change == QLatin1String("SnapshotDisplayRecord")) {
        // The entry is in no store. The lock is demanded for reading a display record as such, not
        // only for changing a list.
        SnapshotDisplayRecord(entry->pChannelsItem);
    } else if (change == QLatin1String("ClearDeletePlayList")) {
        KvPlayerManager::GetInstance()->ClearDeletePlayList();
    } else if (change == QLatin1String("SaveCustomPlayList")) {
        KvPlayerManager::GetInstance()->SaveCustomPlayList();
    }
    return 0;
}

} // namespace

// Qt Test runs the slots in the order they are declared, all in one process, so the process-wide
// stores carry over from slot to slot. A test that fills one has to empty it again, while local
// stores end with their test.
class PlayListStoresTest : public QObject {
    Q_OBJECT

private slots:
    // Runs once before the other slots. The logo test and the channel order sort depend on these
    // tables. The child process never gets here, which is why main builds the logo table for it.
    void initTestCase() {
        KvPlayerManager::GetInstance()->BuildChannelLogoTable();
        KvPlayerManager::GetInstance()->BuildChannelOrderTable();
    }

    // The event texts of a fresh entry are the shared empty text: releasing
    // the entry frees only its logo and name texts and its three records
    // (ASan would see the shared text freed, LSan a block left over).
    void releasingAnEntryKeepsTheSharedText() {
        PlaylistItemInfo *entry = MakeEntry("ZDF HD", 2);
        QCOMPARE(entry->pChannelsItem->eventName, SharedEmptyText());
        QCOMPARE(entry->pChannelsItem->startTimeChr, SharedEmptyText());
        QCOMPARE(entry->pChannelsItem->endTimeChr, SharedEmptyText());
        QCOMPARE(QByteArray(entry->pChannelsItem->logPicData), QByteArray("ZDF_HD.png"));
        PlayListDataBase store;
        PlayListLock lock;
        store.AddNode(entry);
        store.AddNode(MakeEntry("", 3));
        store.DeleteNodeAndContent(0);
        // Position 0 again: the first deletion moved the second entry down, so this call empties
        // the list.
        store.DeleteNodeAndContent(0);
        QCOMPARE(store.GetCount(), 0);
        QCOMPARE(SharedEmptyText()[0], '\0');
    }

    // Empty copies are the shared text, owned copies stop at the first NUL
    // within the length, null stays null.
    void textCopies() {
        QCOMPARE(CopyText("", 0), SharedEmptyText());
        // The length is 4, but the first byte is already the NUL, so the text counts as empty.
        QCOMPARE(CopyText("\0abc", 4), SharedEmptyText());
        QCOMPARE(CopyText(static_cast<const char *>(nullptr)), static_cast<char *>(nullptr));
        char *copy = CopyText("abc\0def", 7);
        QCOMPARE(QByteArray(copy), QByteArray("abc"));
        // ReleaseText takes the pointer by reference and sets it to null, which the next line
        // checks.
        ReleaseText(copy);
        QCOMPARE(copy, static_cast<char *>(nullptr));
        // 75959 seconds are 21:05:59. The seconds are cut off, not rounded up to 21:06.
        char *clock = ClockText(3600 * 21 + 60 * 5 + 59);
        QCOMPARE(QByteArray(clock), QByteArray("21:05"));
        ReleaseText(clock);
    }

    void deepCopyOfADisplayRecord() {
        PlaylistItemInfo *entry = MakeEntry("ZDF HD", 2);
        ChannelsItem *item = entry->pChannelsItem;
        item->startTime = 100;
        item->progress = 42;
        // The event name becomes an owned text while the start time text stays the shared one, so
        // the copy below meets both kinds.
        ReplaceText(item->eventName, CopyText("heute"));
        ChannelsItem *copy = CopyChannelsItem(*item);
        // This compares addresses: the copy must have its own block for the name. The next line
        // compares the contents.
        QVERIFY(copy->channelsName != item->channelsName);
        QCOMPARE(QByteArray(copy->channelsName), QByteArray("ZDF HD"));
        QCOMPARE(QByteArray(copy->eventName), QByteArray("heute"));
        QCOMPARE(copy->startTimeChr, SharedEmptyText());
        QCOMPARE(copy->startTime, int64_t{100});
        QCOMPARE(copy->progress, int64_t{42});
        // Copy and entry are released one after the other. An owned text held by both would be
        // freed twice here.
        FreeChannelsItem(copy);
        FreePlaylistItem(entry);
    }

    // Clearing the current play list releases nothing: the entries live on
    // in the list that owns them.
    void clearingTheCurrentListKeepsTheEntries() {
        PlayListLock lock;
        PlayListDataBase *original = GetOriginalPlayListDataBase();
        PlayListDataBase *current = GetCurrentPlayListDataBase();
        original->AddNode(MakeEntry("Das Erste HD", 1));
        original->AddNode(MakeEntry("ZDF HD", 2));
        // The current list only borrows the pointers; the original list stays the owner and is the
        // one that releases them at the end.
        current->AddNode(original->GetItemInfo(0));
        current->AddNode(original->GetItemInfo(1));
        current->ClearNode();
        QCOMPARE(current->GetCount(), 0);
        QCOMPARE(ChannelNames(*original), (Names{"Das Erste HD", "ZDF HD"}));
        ReleaseEntries(*original);
    }

    void positionsOutsideTheList_data() {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<int>("position");
        for (const char *operation :
             {"InsertNode", "MoveNode from", "MoveNode to", "DeleteNodeAndContent", "DeleteNode"}) {
            QTest::newRow(qPrintable(QStringLiteral("%1 -1").arg(operation))) << operation << -1;
            // The list holds two entries. InsertNode also accepts the position equal to the count,
            // here 2, so 3 is the first position that is outside for all five operations.
            QTest::newRow(qPrintable(QStringLiteral("%1 past the end").arg(operation)))
                << operation << 3;
        }
    }

    // Nothing changes, nothing is released (a released entry would be seen
    // by ASan when the names are read below).
    void positionsOutsideTheList() {
        QFETCH(QString, operation);
        QFETCH(int, position);
        PlayListDataBase store;
        PlayListLock lock;
        store.AddNodes({MakeEntry("A", 1), MakeEntry("B", 2)});
        // Made for every row, though only InsertNode is handed it. As a refused insert doesn't
        // take ownership, the test frees it itself at the end.
        PlaylistItemInfo *extra = MakeEntry("C", 3);
        if (operation == QLatin1String("InsertNode")) {
            store.InsertNode(position, extra);
        } else if (operation == QLatin1String("MoveNode from")) {
            store.MoveNode(position, 0);
        } else if (operation == QLatin1String("MoveNode to")) {
            store.MoveNode(0, position);
        } else if (operation == QLatin1String("DeleteNodeAndContent")) {
            store.DeleteNodeAndContent(position);
        } else {
            store.DeleteNode(position);
        }
        QCOMPARE(ChannelNames(store), (Names{"A", "B"}));
        QCOMPARE(store.GetItemInfo(position), static_cast<PlaylistItemInfo *>(nullptr));
        FreePlaylistItem(extra);
        ReleaseEntries(store);
    }

    void slotsInsideTheList() {
        PlayListDataBase store;
        PlayListLock lock;
        store.AddNode(MakeEntry("A", 1));
        store.AddNodes({MakeEntry("B", 2), MakeEntry("C", 3)});
        // Position 3 equals the count, so this insert appends.
        store.InsertNode(3, MakeEntry("D", 4));
        store.InsertNode(0, MakeEntry("E", 5));
        QCOMPARE(ChannelNames(store), (Names{"E", "A", "B", "C", "D"}));
        // The target is the position after the entry has been taken out: without E the list is A,
        // B, C, D, and E then goes in at 3, between C and D.
        store.MoveNode(0, 3);
        QCOMPARE(ChannelNames(store), (Names{"A", "B", "C", "E", "D"}));
        store.MoveNode(4, 0);
        QCOMPARE(ChannelNames(store), (Names{"D", "A", "B", "C", "E"}));
        // DeleteNode drops the slot without releasing the entry, so the pointer has to be fetched
        // first and freed by hand below. DeleteNodeAndContent releases its entry, here D.
        PlaylistItemInfo *taken = store.GetItemInfo(1);
        store.DeleteNode(1);
        store.DeleteNodeAndContent(0);
        QCOMPARE(ChannelNames(store), (Names{"B", "C", "E"}));
        QCOMPARE(store.GetCount(), 3);
        FreePlaylistItem(taken);
        ReleaseEntries(store);
    }

    // One channel on two frequencies comes out in the reverse of its input
    // order at the channel's position; unknown names go last in input order.
    void channelOrderSort() {
        ServiceOf zdfA{"ZDF HD", 2, 522000};
        ServiceOf zdfB{"ZDF HD", 2, 690000};
        QList<PlaylistItemInfo *> input = {MakeEntry("X", 7), MakeEntry(zdfA),
                                           MakeEntry("Y", 8), nullptr,
                                           MakeEntry(zdfB),   MakeEntry("Das Erste HD", 1)};
        QList<PlaylistItemInfo *> output;
        // The null at index 3 is skipped, so six inputs give five outputs. The ZDF HD entry on
        // 690000, added later, comes before the one on 522000, and X and Y keep their order at the
        // end. The input list itself is left as it was.
        PlayListDataBase::SortByChannelOrder(input, output);
        QCOMPARE(output.size(), 5);
        QCOMPARE(output.at(0), input.at(5));
        QCOMPARE(output.at(1), input.at(4));
        QCOMPARE(output.at(2), input.at(1));
        QCOMPARE(output.at(3), input.at(0));
        QCOMPARE(output.at(4), input.at(2));
        QCOMPARE(input.at(3), static_cast<PlaylistItemInfo *>(nullptr));

        input.removeAt(3);
        PlayListDataBase store;
        PlayListLock lock;
        store.AddNodes(input);
        // Sort(0) keeps the order in which the entries were added; only Sort(1) applies the
        // channel order.
        store.Sort(0);
        QCOMPARE(ChannelNames(store), (Names{"X", "ZDF HD", "Y", "ZDF HD", "Das Erste HD"}));
        store.Sort(1);
        QCOMPARE(ChannelNames(store), (Names{"Das Erste HD", "ZDF HD", "ZDF HD", "X", "Y"}));
        QCOMPARE(store.GetItemInfo(1)->pServiceInfo->m_stService.m_dwFrqn, 690000u);
        ReleaseEntries(store);
    }

    // The transport stream id takes no part; frequency, service id and
    // original network id do.
    void serviceComparison() {
        PlayListDataBase store;
        PlayListLock lock;
        ServiceOf first{"ZDF HD", 2, 522000, 1025};
        // The same service is in the list twice, at 1 and 2. The search has to give the first
        // position, so the probe that differs only in its transport stream id expects 1.
        store.AddNodes({MakeEntry("Das Erste HD", 1), MakeEntry(first), MakeEntry(first)});
        struct Probe {
            ServiceOf of;
            int index;
        };
        ServiceOf otherTs = first;
        otherTs.tsId = 1026;
        ServiceOf otherFrequency = first;
        otherFrequency.frequency = 690000;
        ServiceOf otherNetwork = first;
        otherNetwork.networkId = 1;
        for (const Probe &probe :
             {Probe{otherTs, 1}, Probe{otherFrequency, -1}, Probe{otherNetwork, -1}}) {
            PlaylistItemInfo *item = MakeEntry(probe.of);
            QCOMPARE(store.ContainsService(item), probe.index >= 0);
            QCOMPARE(store.IndexOfService(item), probe.index);
            FreePlaylistItem(item);
        }
        // An item without service data and a null item both count as not found.
        PlaylistItemInfo withoutService{nullptr, nullptr};
        QVERIFY(!store.ContainsService(&withoutService));
        QCOMPARE(store.IndexOfService(nullptr), -1);
        ReleaseEntries(store);
    }

    void snapshotCopiesTheRecord() {
        PlaylistItemInfo *entry = MakeEntry("ZDF HD", 2);
        PlayListLock lock;
        ReplaceText(entry->pChannelsItem->eventName, CopyText("heute journal"));
        entry->pChannelsItem->progress = 12;
        entry->pChannelsItem->duration = 1800;
        const DisplayRecordSnapshot snapshot = SnapshotDisplayRecord(entry->pChannelsItem);
        // Freed before the snapshot is read, so the checks below pass only if the snapshot holds
        // its own copies of the texts.
        FreePlaylistItem(entry);
        QCOMPARE(snapshot.channelsName, QByteArray("ZDF HD"));
        QCOMPARE(snapshot.logPicData, QByteArray("ZDF_HD.png"));
        QCOMPARE(snapshot.eventName, QByteArray("heute journal"));
        QCOMPARE(snapshot.startTimeChr, QByteArray());
        QCOMPARE(snapshot.progress, qint64{12});
        QCOMPARE(snapshot.duration, 1800);
        // A null record gives a snapshot with empty texts.
        QCOMPARE(SnapshotDisplayRecord(nullptr).eventName, QByteArray());
    }

    // The getters make a store on first use; freeing deletes all four.
    void processWideStores() {
        CreatePlayListDataBases();
        PlayListDataBase *current = GetCurrentPlayListDataBase();
        QCOMPARE(GetCurrentPlayListDataBase(), current);
        QVERIFY(GetDeletedPlayListDataBase() != current);
        QVERIFY(GetOriginalPlayListDataBase() != GetCustomPlayListDataBase());
        {
            // The stores are freed under the lock, and the block ends the lock before the getter
            // is called again. The pointer in current must not be used from here on.
            PlayListLock lock;
            FreePlayListDataBases();
        }
        QCOMPARE(GetDeletedPlayListDataBase()->GetCount(), 0);
    }

    // A change without the lock stops the test build at the assertion.
    void changesWithoutTheLockTripTheAssertion_data() {
        QTest::addColumn<QString>("change");
        for (const char *change :
             {"AddNode", "Sort", "DeleteNodeAndContent", "SnapshotDisplayRecord",
              "ClearDeletePlayList", "SaveCustomPlayList"}) {
            QTest::newRow(change) << change;
        }
    }

    void changesWithoutTheLockTripTheAssertion() {
        QFETCH(QString, change);
        QProcess child;
        // Starts this same executable again; main sees the two arguments and goes to
        // RunUnlockedChange instead of the tests.
        child.start(QCoreApplication::applicationFilePath(), {kUnlockedArgument, change});
        QVERIFY(child.waitForFinished(60000));
        QCOMPARE(child.exitStatus(), QProcess::CrashExit);
        // The crash alone isn't enough: the message shows that the lock assertion ended the child
        // and not some other fault.
        QVERIFY2(child.readAllStandardError().contains("PlayListMutex is not held"),
                 qPrintable(change));
    }
};

// Three arguments are the program, the flag and the name of the change. Any other command line
// goes on to Qt Test. The application object comes first because the tests ask it for the path of
// the executable.
int main(int argc, char **argv) {
    QCoreApplication application(argc, argv);
    if (argc == 3 && QByteArray(argv[1]) == kUnlockedArgument) {
        KvPlayerManager::GetInstance()->BuildChannelLogoTable();
        return RunUnlockedChange(QString::fromLatin1(argv[2]));
    }
    PlayListStoresTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "play_list_stores_test.moc"
