// Scenario captions_live, real capture: the virtual stick plays
// tsduck-test/input/test-012.ts, a French service with teletext on PID
// 0x42C. The receiver, started as the program starts it, tunes to it and
// starts the teletext of that PID; the packets go through the stick, the
// demultiplexer and the caption module to the controller, whose drawings
// the teletext view shows in Transparent mode. Page 100, read from the
// viewport's picture, must be the page FFmpeg's libzvbi teletext decoder
// reads from the same capture, with the receiver's teletext tests'
// exceptions. Screenshots go to the folder in TAVELLO_CAPTION_SHOTS.
#include "live_band_guide.h"

#include "caption_fixture.h"
#include "teletext_streams.h"
#include "teletext_view_oracle.h"
#include "virtual_stick_fixture.h"

#include "overlays/captions/kv_teletext_view.h"

#include "global_application.h"
#include "offscreen_screen_leak.h"

#include "play/caption_glue.h"

#include <QTest>

using namespace tavello::test;
namespace page_text = tavello::test::teletext;

namespace {

constexpr char kCapture[] = "tsduck-test/input/test-012.ts";
constexpr uint16_t kPid = 0x42C;
constexpr uint32_t kPage = 100;
// Two hundred packets a second of the test clock: a loop of the capture
// lasts about ten seconds.
constexpr uint32_t kBitrate = 188 * 8 * 200;
constexpr int kWaitMs = 120000;

} // namespace

class CaptionsLiveCaptureTest : public QObject {
    Q_OBJECT

private slots:
    void teletextPage100AsTheOracleReadsIt() {
        const std::string capture = page_text::CapturePath(kCapture);
        if (capture.empty()) {
            QSKIP("test capture not found under " TAVELLO_TESTDATA);
        }
        if (!page_text::HasTeletextOracle()) {
            QSKIP("ffmpeg with the libzvbi teletext decoder is not installed");
        }
        // The oracle runs as a child process: before the receiver's threads.
        page_text::OracleRun oracle =
            page_text::RunTeletextOracle(capture, kPid, std::to_string(kPage));
        QVERIFY2(oracle.ran, oracle.error.c_str());
        QVERIFY(!oracle.pages[kPage].empty());
        const page_text::OraclePage &expected = oracle.pages[kPage].back();

        LiveBandGuide live;
        std::string error;
        QVERIFY2(live.StartReceiver(OneMultiplexConfig(capture, kBitrate), &error), error.c_str());

        KvTeletextView view;
        view.SetController(&live.Controller());
        connect(&live.Controller(), &KvController::DrawBitmapSig, &view,
                &KvTeletextView::DrawBitmapSlot);
        view.resize(911, 584);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        view.TransparentActionSlot();
        live.Live().Lock(kTestFrequencyKhz, 0);
        QCOMPARE(ST_StartTeletext(TeletextStreamEntry(kPid)), 0);
        const bool same = WaitForOraclePage(view, kPid, kPage, expected, kWaitMs);
        LiveShot(view, "TAVELLO_CAPTION_SHOTS", QStringLiteral("teletext-test-012"));
        ST_StopTeletext();
        QVERIFY(same);
    }
};

int main(int argc, char **argv) {
    GlobalApplication application(argc, argv);
    tavello::desktop::IgnoreOffscreenScreenLeak();
    CaptionsLiveCaptureTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "captions_live_capture_test.moc"
