// The stick and the signal coming and going while a service plays: pulled
// out, the no-stick page covers the video area; plugged in again, the
// module's readiness plays the current service again. The tuner losing its
// lock brings the no-signal overlay over the picture; with the lock back
// the overlay goes and the picture comes again.
#include "demo_services.h"
#include "player_harness.h"
#include "status_pages.h"

#include "overlays/player/no_signal_layer.h"
#include "start/layer.h"

#include <QTest>

#include <limits>

using tavello::test::NoSignalOverlay;
using tavello::test::PlayerHarness;
using tavello::test::ShownNoStickPage;

namespace {

// Upper bound only: the stick's start under the sanitizers.
constexpr int kWaitMs = 120000;

} // namespace

class StickAndSignalTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(PlayerHarness::LoadSavedListAndPlay()); }

    void unplugShowsTheNoStickPageAndReplugPlaysAgain() {
        QCOMPARE(ShownNoStickPage(), static_cast<Layer *>(nullptr));
        PlayerHarness::Stick().unplug();
        QTRY_VERIFY_WITH_TIMEOUT(ShownNoStickPage() != nullptr, kWaitMs);
        QVERIFY(QTest::qWaitForWindowExposed(ShownNoStickPage()));
        PlayerHarness::Screenshot(QStringLiteral("no-stick-page.png"));

        QVERIFY(PlayerHarness::PlugStickAndWaitReady());
        QTRY_VERIFY_WITH_TIMEOUT(ShownNoStickPage() == nullptr, kWaitMs);
        const auto problems = tavello::test::WaitForCurrentServicePicture();
        QVERIFY2(problems.empty(), tavello::test::ProblemText(problems).constData());
    }

    // The stick's application answers "not locked" to every status poll
    // and fails every lock until told otherwise, so the overlay stays for
    // the screenshot however slowly the window follows.
    void lockLostShowsNoSignalAndLockBackPlaysAgain() {
        NoSignalLayer &overlay = NoSignalOverlay();
        // A status poll answered while the replugged stick locked may have
        // shown it; the next one, locked, hides it.
        QTRY_VERIFY_WITH_TIMEOUT(overlay.isHidden(), kWaitMs);
        PlayerHarness::StickApp().loseLock(std::numeric_limits<int>::max());
        QTRY_VERIFY_WITH_TIMEOUT(overlay.isVisible(), kWaitMs);
        QVERIFY(QTest::qWaitForWindowExposed(&overlay));
        QVERIFY(overlay.noSignalHead->isVisible());
        PlayerHarness::Screenshot(QStringLiteral("no-signal.png"));

        PlayerHarness::StickApp().loseLock(0);
        QTRY_VERIFY_WITH_TIMEOUT(overlay.isHidden(), kWaitMs);
        const auto problems = tavello::test::WaitForCurrentServicePicture();
        QVERIFY2(problems.empty(), tavello::test::ProblemText(problems).constData());
    }
};

int main(int argc, char **argv) {
    StickAndSignalTest tests;
    return tavello::test::RunPlayerScenario(argc, argv, {&tests});
}

#include "stick_and_signal_test.moc"
