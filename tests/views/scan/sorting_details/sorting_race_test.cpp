// The channel sorting page's edits while the original list is the current
// play list, with the guide refresh thread writing the present events of
// that list all the while: the edits change the custom and deleted lists
// only, so the current list keeps its entries and nothing it holds is
// freed. Also in the ThreadSanitizer build (label stores).
#include "refresh_guide.h"
#include "sorting_fixture.h"
#include "wait_until.h"

#include "global_application.h"
#include "offscreen_screen_leak.h"
#include "refresh_epg_date_thread.h"

#include <QSignalSpy>
#include <QTest>

#include <atomic>
#include <chrono>
#include <thread>

using namespace tavello::test;

namespace {

constexpr int kRounds = 60;
constexpr int kLeastPasses = 20;

QList<PlaylistItemInfo *> CurrentEntries() {
    PlayListLock lock;
    QList<PlaylistItemInfo *> entries;
    PlayListDataBase *current = GetCurrentPlayListDataBase();
    for (int i = 0; i < current->GetCount(); ++i) {
        entries.append(current->GetItemInfo(i));
    }
    return entries;
}

// Waits until the refresh thread has ended a pass after the first
// `passes`; the bound catches only a hang.
bool PassEnds(const RunningRefresh &refresh, int passes) {
    return tavello::test::WaitUntil(
        "the refresh thread's pass " + std::to_string(passes + 1),
        [&] { return refresh.Passes() > passes; }, std::chrono::minutes(1));
}

} // namespace

class SortingRaceTest : public QObject {
    Q_OBJECT

private slots:
    void editsWhilePassesRunOnTheOriginalList() {
        tavello::os::ScopedTestClock clock;
        SetReceiverTime(kNoon);
        // The letters' services (LetterEntry) with a present event each.
        for (char letter = 'A'; letter <= 'F'; ++letter) {
            QVERIFY(
                WritePresentFollowing(static_cast<uint16_t>(100 + letter - 'A'),
                                      {{kNoon - 60, 120, "Jetzt"}, {kNoon + 60, 600, "Gleich"}}));
        }
        FillStores("ABCDEF", "XY", false);
        ChannelSortingView page;
        page.ReloadOriginalList();
        page.ReloadCustomList();
        const QList<PlaylistItemInfo *> current = CurrentEntries();

        RunningRefresh refresh(*clock);

        for (int round = 0; round < kRounds || refresh.Passes() < kLeastPasses; ++round) {
            // Once the edits have had their rounds, each further round waits
            // for the next pass: on a slow build or a busy machine the passes
            // lag behind the edits, however many rounds those take.
            const int passes = refresh.Passes();
            refresh.Thread().RequestRefresh(0, 0, 0);
            if (round >= kRounds) {
                QVERIFY2(PassEnds(refresh, passes), "no refresh pass ended within a minute");
            }
            page.DragItemFromOriToCustom(QString::number(round % 6) + QStringLiteral("|0"));
            // A move as a drop makes it: the page's slot, then the drag's
            // completion removing the old, still selected row.
            SelectRows(*page.CustomListWidget, {0});
            page.CustomItemsMove(0, QStringLiteral("0|2"));
            delete page.CustomListWidget->takeItem(
                page.CustomListWidget->row(page.CustomListWidget->selectedItems().value(0)));
            page.CustomItemsDragOutSlot(QStringLiteral("2"));
            QCOMPARE(CurrentEntries(), current);
            QCOMPARE(page.CustomListWidget->count(), 2);
        }
        QVERIFY2(refresh.Passes() >= kLeastPasses, qPrintable(QString::number(refresh.Passes())));
        QCOMPARE(Letters(GetCurrentPlayListDataBase()), QByteArray("ABCDEF"));
        QCOMPARE(Letters(GetCustomPlayListDataBase()), QByteArray("XY"));
        // The passes wrote the present events of the current list.
        {
            PlayListLock lock;
            const QByteArray event(
                GetCurrentPlayListDataBase()->GetItemInfo(0)->pChannelsItem->eventName);
            QVERIFY2(event == "Jetzt" || event == "Gleich", event.constData());
        }
    }

    void cleanupTestCase() { EmptyStores(); }
};

int main(int argc, char **argv) {
    GlobalApplication application(argc, argv);
    tavello::desktop::IgnoreOffscreenScreenLeak();
    SortingTestProcess process;
    StartGuide();
    SortingRaceTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "sorting_race_test.moc"
