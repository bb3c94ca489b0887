// The first channel search of a new user: "Channel search" on the start
// screen's welcome page scans the whole band. The start screen counts the
// TV services as they are found (the radio service is not counted), lists
// their names and ends on its result page.
#include "demo_services.h"
#include "player_harness.h"

#include "start/initial_view.h"
#include "start/search_list_item.h"

#include <QListWidget>
#include <QTest>

using tavello::test::PlayerHarness;

namespace {

// Upper bound only: the scan of the band under the sanitizers.
constexpr int kScanWaitMs = 600000;

// The names the rows of the result list show, sorted.
QStringList ShownNames(const QListWidget *list) {
    QStringList names;
    for (const SearchListItem *row : list->findChildren<SearchListItem *>()) {
        names << row->logoLabel->text();
    }
    names.sort();
    return names;
}

} // namespace

class FirstScanTest : public QObject {
    Q_OBJECT

private slots:
    // The stick reports its stored software at every start; a report that
    // reaches the window just after the click leaves the search on its page.
    void scanRunsOnTheStartScreen() {
        QVERIFY(PlayerHarness::StartFirstScan());
        InitialView &start = *PlayerHarness::Window().findChild<InitialView *>();
        QVERIFY(QMetaObject::invokeMethod(&PlayerHarness::Window(), "StickStoredSlot",
                                          Qt::QueuedConnection, Q_ARG(bool, true)));
        QTRY_VERIFY_WITH_TIMEOUT(start.SearchProgress->value() >= 50, kScanWaitMs);
        QCOMPARE(start.GetMode(), int(InitialView::kSearching));
        QCOMPARE(start.InitialStackedWidget->currentWidget(), start.SearchingPage);
        PlayerHarness::Screenshot(QStringLiteral("scan-running.png"));
    }

    void resultCountsAndListsTheTvServices() {
        QVERIFY(PlayerHarness::WaitForScanResult());
        InitialView &start = *PlayerHarness::Window().findChild<InitialView *>();
        QCOMPARE(start.InitialStackedWidget->currentWidget(), start.SearchSucceedPage);
        const int tv = tavello::test::DemoTvServiceCount();
        QCOMPARE(tv, 5);
        QCOMPARE(start.SearchCountLabel->text(), QString::number(tv));
        QCOMPARE(start.SearchSucceedTitle->text(),
                 QStringLiteral("%1 channels have been found!").arg(tv));
        QStringList expected;
        for (const auto &service : tavello::test::DemoServicePictures()) {
            if (service.video) {
                expected << service.name;
            }
        }
        expected.sort();
        QCOMPARE(ShownNames(start.SearchSucceedListWidget), expected);
        PlayerHarness::Screenshot(QStringLiteral("scan-result.png"));
    }
};

int main(int argc, char **argv) {
    FirstScanTest tests;
    return tavello::test::RunPlayerScenario(argc, argv, {&tests});
}

#include "first_scan_test.moc"
