// The automatic scan of the band while a service plays: the automatic-scan
// view (which no menu opens; the window's own operation shows it) scans
// the band with its Search button. Its counts grow with the scan and end
// at the band's TV and radio services. When the scan completes the lists
// are built anew and the view's preview shows the picture of the new
// current service; Exit gives the picture back to the render view and
// opens the play list.
#include "demo_services.h"
#include "player_harness.h"

#include "kv_controller.h"

#include "overlays/player/play_list.h"
#include "scan/auto_search_view.h"

#include <QTest>

using tavello::test::PlayerHarness;

namespace {

// Upper bound only: the scan of the band under the sanitizers.
constexpr int kScanWaitMs = 600000;

int RadioServiceCount() {
    int count = 0;
    for (const tavello::test::DemoServicePicture &service : tavello::test::DemoServicePictures()) {
        count += service.video ? 0 : 1;
    }
    return count;
}

} // namespace

class AutoSearchTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(PlayerHarness::LoadSavedListAndPlay()); }

    void searchCompletesWithThePictureInThePreview() {
        KvPlayer &window = PlayerHarness::Window();
        QVERIFY(QMetaObject::invokeMethod(&window, "ShowAutoSearchView", Qt::DirectConnection));
        auto *view = window.findChild<AutoSearchView *>();
        QTRY_VERIFY(view->isVisible());
        QVERIFY(QTest::qWaitForWindowExposed(view));
        QVERIFY(view->searchBt->isEnabled());
        // The TV count shown after each progress record: connected after the
        // window, this sees each record's effect.
        QStringList tvCounts;
        const QMetaObject::Connection counting =
            connect(&PlayerHarness::Controller(), &KvController::SearchProgressChangedSig, view,
                    [&] { tvCounts << view->DTVChannelNumber->text(); });
        QTest::mouseClick(view->searchBt, Qt::LeftButton);
        QCOMPARE(view->ControlStacked->currentWidget(), view->searching);
        QTRY_VERIFY_WITH_TIMEOUT(view->ControlStacked->currentWidget() == view->searchcomplete,
                                 kScanWaitMs);
        disconnect(counting);
        QCOMPARE(view->searchDescStacked_2->currentWidget(), view->descrip5);
        const QString tvTotal = QString::number(tavello::test::DemoTvServiceCount());
        QCOMPARE(view->DTVChannelNumber_2->text(), tvTotal);
        QCOMPARE(view->RadioChannelNumber_2->text(), QString::number(RadioServiceCount()));
        QVERIFY(view->RadioChannelLabel_2->isVisible());
        for (int i = 1; i < tvCounts.size(); ++i) {
            QVERIFY2(tvCounts[i].toInt() >= tvCounts[i - 1].toInt(),
                     qPrintable(tvCounts.join(QLatin1Char(' '))));
        }
        QCOMPARE(tvCounts.last(), tvTotal);
        QCOMPARE(tavello::test::PlayListNames(), tavello::test::DemoServiceNames());
        QCOMPARE(tavello::test::CurrentPlayListIndex(), 0);
        const auto problems = tavello::test::WaitForCurrentServicePicture(
            QStringLiteral("auto-search-preview-view.png"), view->mediaView);
        QVERIFY2(problems.empty(), tavello::test::ProblemText(problems).constData());
        PlayerHarness::Screenshot(QStringLiteral("auto-search-preview.png"));
    }

    void exitGivesThePictureBackAndOpensThePlayList() {
        KvPlayer &window = PlayerHarness::Window();
        auto *view = window.findChild<AutoSearchView *>();
        QTest::mouseClick(view->exitBt_2, Qt::LeftButton);
        QTRY_VERIFY(!view->isVisible());
        QTRY_VERIFY(window.findChild<PlayList *>()->isVisible());
        const auto problems = tavello::test::WaitForCurrentServicePicture();
        QVERIFY2(problems.empty(), tavello::test::ProblemText(problems).constData());
    }
};

int main(int argc, char **argv) {
    AutoSearchTest tests;
    return tavello::test::RunPlayerScenario(argc, argv, {&tests});
}

#include "auto_search_test.moc"
