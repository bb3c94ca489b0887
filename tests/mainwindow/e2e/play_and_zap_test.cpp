// A new user's way to the picture: the first scan from the start screen,
// the found list saved and loaded, the current service playing in the
// render view. The arrow keys then visit every service of the demo band,
// across its three multiplexes and both PLPs of 594 MHz, and each TV
// service's test pattern appears in turn, while the radio service shows no
// picture (not the last one of the service before). A restart in the same
// account plays the service of the last index again.
#include "demo_services.h"
#include "player_harness.h"

#include "overlays/player/video_render_view.h"

#include <QTest>

using tavello::test::PlayerHarness;

namespace {

// The index the first run leaves current: Tavello Drei HD, on 594 MHz.
constexpr int kLastIndex = 2;

// Zaps with a key on the window; the play list follows the switch.
void Zap(Qt::Key key, int expectedIndex) {
    QTest::keyClick(&PlayerHarness::Window(), key);
    QCOMPARE(tavello::test::CurrentPlayListIndex(), expectedIndex);
}

} // namespace

class PlayAndZapFirstRun : public QObject {
    Q_OBJECT

private slots:
    void scansSavesLoadsAndPlays() {
        QVERIFY(PlayerHarness::LoadSavedListAndPlay());
        const QStringList names = tavello::test::PlayListNames();
        QCOMPARE(names, tavello::test::DemoServiceNames());
        QCOMPARE(tavello::test::CurrentPlayListIndex(), 0);
        const auto problems =
            PlayerHarness::WaitForPicture(tavello::test::DemoServicePictures()[0].marks);
        QVERIFY2(problems.empty(), tavello::test::ProblemText(problems).constData());
        PlayerHarness::Screenshot(QStringLiteral("play.png"));
    }

    void keysVisitEveryService() {
        const auto patterns = tavello::test::DemoServicePictures();
        const int last = static_cast<int>(patterns.size()) - 1;
        auto check = [&](int index) {
            const tavello::test::DemoServicePicture &service = patterns[static_cast<size_t>(index)];
            const QString shot = QStringLiteral("zap/%1.png").arg(index);
            // The radio service shows no picture, not the one of the
            // service before.
            const auto problems =
                service.video
                    ? PlayerHarness::WaitForPicture(service.marks, shot)
                    : PlayerHarness::WaitForNoPictureIn(PlayerHarness::RenderView(), shot);
            QVERIFY2(
                problems.empty(),
                (service.name.toUtf8() + ": " + tavello::test::ProblemText(problems)).constData());
        };
        for (int index = 1; index <= last; ++index) {
            Zap(Qt::Key_Right, index);
            check(index);
            if (QTest::currentTestFailed()) {
                return;
            }
        }
        for (int index = last - 1; index >= 0; --index) {
            Zap(Qt::Key_Left, index);
            check(index);
            if (QTest::currentTestFailed()) {
                return;
            }
        }
        Zap(Qt::Key_Right, 1);
        Zap(Qt::Key_Right, kLastIndex);
        check(kLastIndex);
    }
};

class PlayAndZapRestart : public QObject {
    Q_OBJECT

private slots:
    void playsTheLastIndexAgain() {
        QVERIFY(PlayerHarness::LoadCurrentListAndPlay());
        QCOMPARE(tavello::test::PlayListNames(), tavello::test::DemoServiceNames());
        QCOMPARE(tavello::test::CurrentPlayListIndex(), kLastIndex);
        const auto problems =
            PlayerHarness::WaitForPicture(tavello::test::DemoServicePictures()[kLastIndex].marks);
        QVERIFY2(problems.empty(), tavello::test::ProblemText(problems).constData());
        PlayerHarness::Screenshot(QStringLiteral("play-after-restart.png"));
    }
};

int main(int argc, char **argv) {
    PlayAndZapFirstRun first;
    PlayAndZapRestart restart;
    return tavello::test::RunPlayerScenario(argc, argv, {&first, &restart},
                                            tavello::test::TimingsWaitingForGetStarted());
}

#include "play_and_zap_test.moc"
