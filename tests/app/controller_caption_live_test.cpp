// Captions of real captures through the whole receiver against the virtual
// stick, drawn through the controller as the teletext view and the subtitle
// overlay get them: a teletext page of a capture against the text FFmpeg's
// libzvbi decoder makes of it, and DVB subtitles of a capture, muxed with an
// audio clock, as encoded images on the caption tasks and cleared on the
// timer task after their page time-out. The test stands in for the graph's
// source filter, which hands the audio time stamps to the subtitle timing.
#include "live_receiver.h"

#include "caption_fixture.h"
#include "png_reader.h"
#include "teletext_page_compare.h"
#include "teletext_streams.h"
#include "virtual_stick_fixture.h"

#include "play/caption_glue.h"
#include "runtime/event.h"
#include "stick/link/ts_chunk_ring.h"
#include "streamkit/subtitle_mux.h"
#include "streamkit/ts_reader.h"

#include <QtTest>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <thread>

namespace {

using namespace tavello::test;
using namespace tavello::streamkit;

constexpr char kTeletextCapture[] = "tsduck-test/input/test-012.ts";
constexpr uint16_t kTeletextPid = 0x42C;
constexpr uint32_t kTeletextPage = 100;
constexpr char kSubtitleCapture[] = "libdvbsubdec/490000000_subtitle_pid_205.pes";
constexpr uint16_t kSubtitlePid = 0xCD;
// The capture's segments are of page 1.
constexpr uint16_t kSubtitlePage = 1;

// Off the scan's band plan (474 + 8 n MHz).
constexpr uint32_t kTeletextKhz = 478000;
constexpr uint32_t kSubtitleKhz = 486000;
// Two hundred packets a second of the test clock.
constexpr uint32_t kBitrate = 188 * 8 * 200;

// Upper bounds only, below the test function's own time limit.
constexpr int kWaitMs = 120000;

// What the graph's source filter does with the stream of a service that has
// no service of its own here: takes the chunks out of the ring and hands
// them to the subtitle timing's audio clock.
class AudioClockFeed {
public:
    AudioClockFeed() : m_thread([this] { Run(); }) {}
    // The ring's reader sleeps until a chunk comes: a null packet wakes it.
    ~AudioClockFeed() {
        m_stop = true;
        std::vector<uint8_t> nullPacket(188, 0xFF);
        nullPacket[0] = 0x47;
        nullPacket[1] = 0x1F;
        nullPacket[3] = 0x10;
        TS_ChunkRingPut(nullPacket.data(), static_cast<uint32_t>(nullPacket.size()));
        m_thread.join();
    }

private:
    void Run() {
        std::vector<uint8_t> chunk(0xBC00);
        while (!m_stop) {
            uint32_t length = 0;
            if (TS_ChunkRingGet(&length, chunk.data()) == 0 && length > 0) {
                ST_FeedAudioPts(chunk.data(), length);
            }
        }
    }

    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

class ControllerCaptionLiveTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<tavello::os::ScopedTestClock> m_clock;
    std::unique_ptr<LiveReceiver> m_live;
    AudioClock m_audio;
    std::string m_subtitleStream;

    ControllerRecorder &Recorder() { return m_live->Recorder(); }

private slots:
    void initTestCase() {
        const std::string teletext = teletext::CapturePath(kTeletextCapture);
        const std::string subtitles = teletext::CapturePath(kSubtitleCapture);
        if (teletext.empty() || subtitles.empty()) {
            QSKIP("test captures not found under " TAVELLO_TESTDATA);
        }
        const TsPackets muxed =
            MuxWithAudioClock(SplitPesFile(ReadFileBytes(subtitles)), kSubtitlePid, m_audio);
        tavello::vstick::VirtualStickConfig stick;
        for (const auto &[khz, path] :
             {std::pair{kTeletextKhz, teletext},
              std::pair{kSubtitleKhz, m_subtitleStream = WriteTsFile("subtitles.ts", muxed)}}) {
            tavello::vstick::MultiplexConfig mux;
            mux.frequencyKhz = khz;
            mux.bitrate = kBitrate;
            mux.plps.push_back({0, 0, path});
            stick.multiplexes.push_back(mux);
        }
        m_clock = std::make_unique<tavello::os::ScopedTestClock>();
        m_live = std::make_unique<LiveReceiver>(**m_clock, stick);
        m_live->Start();
        QVERIFY(m_live->PlugAndWaitForStick());
    }

    // Every drawing reaches the view on the GUI thread with a teletext
    // descriptor; the page view it reads from the glyph planes shows the
    // page the oracle shows.
    void teletextPageThroughTheReceiver() {
        if (!teletext::HasTeletextOracle()) {
            QSKIP("ffmpeg with the libzvbi teletext decoder is not installed");
        }
        const std::string capture = teletext::CapturePath(kTeletextCapture);
        teletext::OracleRun oracle =
            teletext::RunTeletextOracle(capture, kTeletextPid, std::to_string(kTeletextPage));
        QVERIFY2(oracle.ran, oracle.error.c_str());
        QVERIFY(!oracle.pages[kTeletextPage].empty());
        const teletext::OraclePage &expected = oracle.pages[kTeletextPage].back();

        m_live->Lock(kTeletextKhz, 0);
        QCOMPARE(ST_StartTeletext(TeletextStreamEntry(kTeletextPid)), 0);
        std::vector<std::string> differences{"no page drawn"};
        const bool same = QTest::qWaitFor(
            [&] {
                const std::optional<TeletextPlanes> view = Recorder().LastTeletextView();
                if (view) {
                    differences = teletext::PageDifferences(kTeletextPid, kTeletextPage,
                                                            teletext::ReadPageText(*view), expected,
                                                            teletext::HeaderClock::Any);
                }
                return differences.empty();
            },
            kWaitMs);
        for (const std::string &difference : differences) {
            qWarning("%s", difference.c_str());
        }
        QVERIFY(same);
        ST_StopTeletext();
        for (const SeenSignal &seen : Recorder().Seen("DrawBitmapSig")) {
            QVERIFY(seen.onGuiThread);
            Bitmap_T descriptor{};
            std::memcpy(&descriptor, seen.record.constData(), sizeof(descriptor));
            QCOMPARE(descriptor.kind, uint32_t{CAPTION_BITMAP_TELETEXT});
            QCOMPARE(descriptor.pixels, m_live->Controller().GlyphIndexPlane());
            QCOMPARE(descriptor.mask, m_live->Controller().GlyphFlagPlane());
        }
    }

    // Each image comes on a caption task in an array of its own of exactly
    // the emitted count (the slot frees it); once the stream stops, the page
    // time-out clears the overlay from the timer task, with the planes lock
    // held.
    void subtitlesThroughTheReceiver() {
        m_live->Lock(kSubtitleKhz, 0);
        AudioClockFeed feed;
        ST_SetAudioPid(m_audio.pid);
        QCOMPARE(ST_StartDvbSubtitle(SubtitleEntry(kSubtitlePid, kSubtitlePage, kSubtitlePage)), 0);
        constexpr size_t kImages = 4;
        QVERIFY(Recorder().WaitFor("DrawSubtitleBmp", kImages, std::chrono::milliseconds(kWaitMs)));
        // The broadcast stops: the page shown last times out.
        m_live->Rig().device().unlock();
        const auto timedOut = [this]() -> std::optional<SeenSignal> {
            for (const SeenSignal &seen : Recorder().Seen("TransparentBoxSig")) {
                if (seen.task == "apptimer") {
                    return seen;
                }
            }
            return std::nullopt;
        };
        QVERIFY(QTest::qWaitFor([&] { return timedOut().has_value(); }, kWaitMs));
        ST_StopDvbSubtitle();

        const std::vector<SeenSignal> images = Recorder().Seen("DrawSubtitleBmp");
        for (const SeenSignal &image : images) {
            QVERIFY(!image.onGuiThread);
            QVERIFY2(image.task.rfind("ST_", 0) == 0, image.task.c_str());
            const qlonglong count = image.values[4];
            QCOMPARE(qlonglong(image.record.size()), count);
            const DecodedPng png = DecodePng(Bytes(image.record.begin(), image.record.end()));
            QVERIFY2(png.ok, png.error.c_str());
            QVERIFY(image.values[2] + png.width <= image.values[0]);
            QVERIFY(image.values[3] + png.height <= image.values[1]);
        }
        QVERIFY(timedOut()->planesLocked);
        std::lock_guard<std::mutex> lock(m_live->Controller().PlanesLock());
        const uint8_t *plane = m_live->Controller().SubtitlePlane();
        const uint8_t *mask = m_live->Controller().SubtitleMask();
        QVERIFY(std::all_of(plane, plane + CaptionPlanes::kSubtitlePlaneBytes,
                            [](uint8_t b) { return b == 0; }));
        QVERIFY(std::all_of(mask, mask + CaptionPlanes::kSubtitlePlaneBytes,
                            [](uint8_t b) { return b == 0; }));
    }

    void cleanupTestCase() {
        m_live.reset();
        if (!m_subtitleStream.empty()) {
            std::filesystem::remove(m_subtitleStream);
        }
    }
};

} // namespace

QTEST_GUILESS_MAIN(ControllerCaptionLiveTest)
#include "controller_caption_live_test.moc"
