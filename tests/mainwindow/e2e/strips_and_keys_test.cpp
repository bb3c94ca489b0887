// The strips and keys of the playing window: the pointer in the left, the
// bottom and the right zone of the picture brings the channels button, the
// programme strip and the volume control; resting on the channels button
// opens the play list. Key Right plays the next service and shows the
// programme strip; key Up raises the program's sound volume a step a key.
#include "demo_services.h"
#include "player_harness.h"

#include "channels_bt.h"
#include "overlays/player/play_list.h"
#include "overlays/player/progress_view.h"
#include "overlays/player/vioce_contral_bt.h"

#include "audio_volume.h"

#include <QTest>

using tavello::test::PlayerHarness;

namespace {

// The pointer where the window system puts it, in window coordinates.
void PointerAt(const QPoint &position) {
    QTest::mouseMove(&PlayerHarness::Window(), position);
}

} // namespace

class StripsAndKeysTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(PlayerHarness::LoadSavedListAndPlay()); }

    void zonesBringTheirStrips() {
        KvPlayer &window = PlayerHarness::Window();
        const int w = window.width();
        const int h = window.height();
        auto *channels = window.findChild<ChannelsBt *>();
        auto *programme = window.findChild<ProgressView *>();
        auto *volume = window.findChild<VioceContralBt *>();

        // In the left zone, above the button (resting on it opens the play
        // list).
        PointerAt(QPoint(150, 120));
        QTRY_VERIFY(channels->isVisible());
        QVERIFY(QTest::qWaitForWindowExposed(channels));
        PlayerHarness::Screenshot(QStringLiteral("strip-channels-button.png"));

        PointerAt(QPoint(w / 2, h - 80));
        QTRY_VERIFY(programme->isVisible());
        QTRY_VERIFY(!channels->isVisible());
        QVERIFY(QTest::qWaitForWindowExposed(programme));
        PlayerHarness::Screenshot(QStringLiteral("strip-programme.png"));

        PointerAt(QPoint(w - 100, h / 2));
        QTRY_VERIFY(volume->isVisible());
        QVERIFY(QTest::qWaitForWindowExposed(volume));
        PlayerHarness::Screenshot(QStringLiteral("strip-volume.png"));
    }

    void restingOnTheChannelsButtonOpensThePlayList() {
        KvPlayer &window = PlayerHarness::Window();
        auto *channels = window.findChild<ChannelsBt *>();
        auto *list = window.findChild<PlayList *>();
        PointerAt(QPoint(150, 120));
        QTRY_VERIFY(channels->isVisible());
        QTest::mouseMove(channels, channels->rect().center());
        QTRY_VERIFY(list->isVisible());
        QTRY_VERIFY(!channels->isVisible());
        QVERIFY(QMetaObject::invokeMethod(&window, "HideChildrenWindow", Qt::DirectConnection));
        QTRY_VERIFY(!list->isVisible());
    }

    void keyRightPlaysTheNextServiceWithTheStrip() {
        KvPlayer &window = PlayerHarness::Window();
        // The pointer rests in the middle of the picture, in no zone.
        PointerAt(QPoint(window.width() / 2, window.height() / 2));
        auto *programme = window.findChild<ProgressView *>();
        const int before = tavello::test::CurrentPlayListIndex();
        QTest::keyClick(&window, Qt::Key_Right);
        QCOMPARE(tavello::test::CurrentPlayListIndex(), before + 1);
        QTRY_VERIFY(programme->isVisible());
        const auto problems = tavello::test::WaitForCurrentServicePicture();
        QVERIFY2(problems.empty(), tavello::test::ProblemText(problems).constData());
    }

    void keyUpRaisesTheVolume() {
        KvPlayer &window = PlayerHarness::Window();
        auto *volume = window.findChild<VioceContralBt *>();
        // Room for three steps up.
        volume->SetVolume(50);
        QCOMPARE(tavello::desktop::audioVolume(), VioceContralBt::VolumeWord(50));
        for (int key = 0; key < 3; ++key) {
            QTest::keyClick(&window, Qt::Key_Up);
        }
        QCOMPARE(volume->GetVolume(), 53);
        QVERIFY(volume->isVisible());
        QCOMPARE(tavello::desktop::audioVolume(), VioceContralBt::VolumeWord(53));
    }
};

int main(int argc, char **argv) {
    StripsAndKeysTest tests;
    return tavello::test::RunPlayerScenario(argc, argv, {&tests});
}

#include "strips_and_keys_test.moc"
