// The stick coming and going while a service plays: pulled out, the
// no-stick page covers the video area; plugged in again, the module's
// readiness plays the current service again.
#include "demo_services.h"
#include "player_harness.h"

#include "start/layer.h"

#include <QTest>

using tavello::test::PlayerHarness;

namespace {

// Upper bound only: the stick's start under the sanitizers.
constexpr int kWaitMs = 120000;

// The no-stick page: a status layer shown on its first page (no stick).
Layer *NoStickPage() {
    for (Layer *layer : PlayerHarness::Window().findChildren<Layer *>()) {
        if (layer->isVisible() && layer->GetMode() == 0) {
            return layer;
        }
    }
    return nullptr;
}

} // namespace

class StickAndSignalTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(PlayerHarness::LoadSavedListAndPlay()); }

    void unplugShowsTheNoStickPageAndReplugPlaysAgain() {
        QCOMPARE(NoStickPage(), static_cast<Layer *>(nullptr));
        PlayerHarness::Stick().unplug();
        QTRY_VERIFY_WITH_TIMEOUT(NoStickPage() != nullptr, kWaitMs);
        QVERIFY(QTest::qWaitForWindowExposed(NoStickPage()));
        PlayerHarness::Screenshot(QStringLiteral("no-stick-page.png"));

        QVERIFY(PlayerHarness::PlugStickAndWaitReady());
        QTRY_VERIFY_WITH_TIMEOUT(NoStickPage() == nullptr, kWaitMs);
        const auto problems = tavello::test::WaitForCurrentServicePicture();
        QVERIFY2(problems.empty(), tavello::test::ProblemText(problems).constData());
    }
};

int main(int argc, char **argv) {
    StickAndSignalTest tests;
    return tavello::test::RunPlayerScenario(argc, argv, {&tests});
}

#include "stick_and_signal_test.moc"
