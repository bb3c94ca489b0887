// The manual scan of one channel while a service plays: the settings menu
// opens the scan chooser and the manual scan view, channel 36 (594 MHz, the
// multiplex with two PLPs) is locked and searched, and the result page
// shows its two TV services. With the auto-close shortened the view then
// closes by itself and the play list's current service plays again.
#include "demo_services.h"
#include "player_harness.h"

#include "scan/manual_search_view.h"
#include "scan/search_channel_view.h"
#include "settings/setting_view.h"

#include <QAbstractItemView>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

using tavello::test::PlayerHarness;

namespace {

// Upper bound only: a lock and a search under the sanitizers.
constexpr int kWaitMs = 120000;

// Chooses the entry of a combo box as a user does, through its pop-up.
bool Pick(QComboBox *box, const QString &text) {
    box->showPopup();
    QAbstractItemView *list = box->view();
    const QModelIndex index = list->model()->index(box->findText(text), 0);
    list->scrollTo(index);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(index).center());
    return QTest::qWaitFor([&] { return !list->isVisible(); }, kWaitMs) &&
           box->currentText() == text;
}

MainWindowTimings ShortAutoClose() {
    MainWindowTimings timings;
    timings.manualSearchHideMs = 500;
    return timings;
}

} // namespace

class ManualScanTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(PlayerHarness::LoadSavedListAndPlay()); }

    void settingsMenuOpensTheManualScan() {
        KvPlayer &window = PlayerHarness::Window();
        QVERIFY(PlayerHarness::OpenSettingsMenu());
        QVERIFY(PlayerHarness::ClickButton(*window.findChild<SettingView *>(), "ChannelSearchBt"));
        QVERIFY(PlayerHarness::ClickButton(*window.findChild<SearchChannelView *>(), "ManualBt"));
        auto *view = window.findChild<ManualSearchView *>();
        QTRY_VERIFY(view->isVisible());
        QVERIFY(QTest::qWaitForWindowExposed(view));
    }

    void channel36FindsTwoTvServices() {
        auto *view = PlayerHarness::Window().findChild<ManualSearchView *>();
        QSignalSpy status(&PlayerHarness::Controller(),
                          &KvController::SignalQualityStrengthChangedSig);
        QVERIFY(Pick(view->ChannelComboBox, QStringLiteral("36")));
        unsigned int frequency = 0;
        view->GetFrequency(frequency);
        QCOMPARE(frequency, 594000u);
        // Searched once the tuner reports on the new frequency, as a user
        // who sees the bars come back.
        QTRY_VERIFY_WITH_TIMEOUT(status.count() >= 2 && view->StrengtPprogressBar->value() > 0,
                                 kWaitMs);
        QVERIFY(PlayerHarness::ClickButton(*view, "StartSearchBt"));
        QTRY_VERIFY_WITH_TIMEOUT(view->SearchStateView->currentWidget() == view->SearchResultPage,
                                 kWaitMs);
        QCOMPARE(view->DTVChannelNumber->text(), QStringLiteral("2"));
        QVERIFY(view->RadioChannelLabel->isHidden());
        PlayerHarness::Screenshot(QStringLiteral("manual-result.png"));
        // Both services were in the list already: nothing is added.
        QCOMPARE(tavello::test::PlayListNames(), tavello::test::DemoServiceNames());
    }

    void viewClosesByItselfAndTheCurrentServicePlays() {
        auto *view = PlayerHarness::Window().findChild<ManualSearchView *>();
        QTRY_VERIFY_WITH_TIMEOUT(!view->isVisible(), kWaitMs);
        const auto problems = tavello::test::WaitForCurrentServicePicture();
        QVERIFY2(problems.empty(), tavello::test::ProblemText(problems).constData());
    }
};

int main(int argc, char **argv) {
    ManualScanTest tests;
    return tavello::test::RunPlayerScenario(argc, argv, {&tests}, ShortAutoClose());
}

#include "manual_scan_test.moc"
