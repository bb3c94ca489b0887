// A real subtitle stream from end to end: carried in a transport stream next
// to an audio PID, through the demultiplexer, the PES filter task, the
// subtitle task and the display timer to the controller, with the audio
// clock read from the same chunks the source filter would deliver.
#include "caption_fixture.h"
#include "play/caption/subtitle_decoder.h"
#include "png_reader.h"
#include "runtime/sm_trace.h"
#include "stick/link/demux.h"
#include "streamkit/subtitle_mux.h"
#include "streamkit/ts_reader.h"
#include "subtitle_display_sets.h"
#include "test_clock.h"
#include "trace_capture.h"
#include "wait_until.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <fstream>
#include <memory>

namespace tavello::test {

using namespace tavello::streamkit;
namespace {

constexpr uint16_t kSubtitlePid = 0x00CD;
constexpr uint32_t kSettleMs = 5000;
constexpr uint64_t kAudioClockRunOn = 90000; // one second in PTS units
constexpr char kDelivered[] = "PES_task receive subtitle pes";
constexpr char kStream[] = "/streams/libdvbsubdec/490000000_subtitle_pid_205.pes";

uint16_t FirstPageId(const std::vector<Bytes> &packets) {
    for (const Bytes &pes : packets) {
        if (pes.size() > 14 && pes[3] == 0xBD) {
            size_t segment = 9 + pes[8] + 2;
            return static_cast<uint16_t>(pes[segment + 2] << 8 | pes[segment + 3]);
        }
    }
    return 0;
}

// Cuts the packets into chunks that each hold at most one audio PES start.
std::vector<TsPackets> ChunksByAudioPes(const TsPackets &packets, uint16_t audioPid) {
    std::vector<TsPackets> chunks(1);
    for (const TsPacket &packet : packets) {
        TsHeader header = ReadHeader(packet);
        if (header.pid == audioPid && header.unitStart && !chunks.back().empty()) {
            chunks.emplace_back();
        }
        chunks.back().push_back(packet);
    }
    return chunks;
}

size_t UnitsOn(const TsPackets &chunk, uint16_t pid) {
    return static_cast<size_t>(std::count_if(chunk.begin(), chunk.end(), [pid](const TsPacket &p) {
        TsHeader header = ReadHeader(p);
        return header.pid == pid && header.unitStart;
    }));
}

// The largest audio PTS that starts in the chunk, 0 when none.
uint64_t AudioPtsIn(const TsPackets &chunk, uint16_t audioPid) {
    for (const TsPacket &packet : chunk) {
        TsHeader header = ReadHeader(packet);
        if (header.pid == audioPid && header.unitStart) {
            Bytes pes(packet.begin() + header.payloadOffset, packet.end());
            return PesPts(pes).value_or(0);
        }
    }
    return 0;
}

// What the decoder makes of the packets, decoded at once on this thread.
std::vector<TakenItem> DecodeAtOnce(const std::vector<Bytes> &packets, uint16_t pageId) {
    ST_StartDvbSubtitle(SubtitleEntry(0, pageId, pageId));
    std::vector<TakenItem> items;
    for (const Bytes &pes : packets) {
        tavello::caption::subtitle::DecodePesNow(pes.data(), static_cast<uint32_t>(pes.size()));
        for (TakenItem &item : TakeAllItems()) {
            items.push_back(std::move(item));
        }
    }
    ST_StopAllCaption();
    return items;
}

using SubtitleStream = CaptionTest;

TEST_F(SubtitleStream, RealSubtitlesAreShownInOrderOnTheAudioClock) {
    std::string path = std::string(TAVELLO_TESTDATA) + kStream;
    if (!std::ifstream(path).good()) {
        GTEST_SKIP() << "test captures not found: " << path;
    }
    std::vector<Bytes> packets = SplitPesFile(ReadFileBytes(path));
    uint16_t pageId = FirstPageId(packets);

    // The first display set after a start shows nothing; one acquisition
    // point without regions gets past it, then the decoder starts afresh.
    ASSERT_EQ(0, ST_StartDvbSubtitle(SubtitleEntry(0, pageId, pageId)));
    Bytes priming = PrimingPes(pageId);
    tavello::caption::subtitle::DecodePesNow(priming.data(), static_cast<uint32_t>(priming.size()));
    ST_StopAllCaption();
    std::vector<TakenItem> expected = DecodeAtOnce(packets, pageId);
    ASSERT_GT(expected.size(), 20u);

    os::ScopedTestClock clock;
    ASSERT_TRUE(clock->waitForSleepers(kCaptionPollingTasks)) << "the glue's polling tasks sleep";
    sm_trace_set_level(15, 8); // the PES filter task traces each packet it passes on
    TraceCapture capture;
    size_t subtitlesFed = 0;
    AudioClock audio;
    ASSERT_EQ(0, ST_StartDvbSubtitle(SubtitleEntry(kSubtitlePid, pageId, pageId)));
    ST_SetAudioPid(audio.pid);
    controller_.Clear();
    // Shared with the check, which the display task may still call after the
    // test body ends.
    auto audioFed = std::make_shared<std::atomic<uint64_t>>(0);
    auto audioFedAtImage = std::make_shared<std::vector<uint64_t>>();
    controller_.OnImage(
        [audioFed, audioFedAtImage](const ShownImage &) { audioFedAtImage->push_back(*audioFed); });

    for (const TsPackets &chunk :
         ChunksByAudioPes(MuxWithAudioClock(packets, kSubtitlePid, audio), audio.pid)) {
        // Noted before the chunk goes anywhere, so no image can be shown for
        // a time this does not cover yet.
        *audioFed = std::max<uint64_t>(*audioFed, AudioPtsIn(chunk, audio.pid));
        for (const TsPacket &packet : chunk) {
            Demux_ProcessPacket(static_cast<uint32_t>(packet.size()), packet.data());
        }
        Bytes bytes = Concat(chunk);
        ST_FeedAudioPts(bytes.data(), static_cast<uint32_t>(bytes.size()));
        // The packets of a whole minute arrive here within moments; each is
        // decoded before the next, as they would be at the stream's pace.
        subtitlesFed += UnitsOn(chunk, kSubtitlePid);
        ASSERT_TRUE(WaitUntil("the subtitles fed decoded and their PES slots free", [&] {
            return capture.count(kDelivered) >= subtitlesFed &&
                   tavello::caption::subtitle::PesSlotsInUse() == 0;
        }));
        clock->advanceInSteps(50, 50, kSettleMs);
    }
    ASSERT_TRUE(WaitUntil(
        std::to_string(expected.size()) + " subtitle images shown",
        [&] {
            clock->advanceInSteps(50, 50, kSettleMs);
            return controller_.Images().size() >= expected.size();
        },
        std::chrono::seconds(30)));

    std::vector<ShownImage> shown = controller_.Images();
    ASSERT_EQ(expected.size(), shown.size());
    for (size_t i = 0; i < shown.size(); ++i) {
        const SubtitleDisplayItem &item = expected[i].item;
        EXPECT_EQ(expected[i].png, shown[i].png) << "image " << i;
        EXPECT_EQ(item.m_wX, shown[i].x) << "image " << i;
        EXPECT_EQ(item.m_wY, shown[i].y) << "image " << i;
        // The display clock runs on with the test clock between two audio
        // PES, so on a slow machine it may pass the last fed audio time a
        // little; a second is far less than any display set's spacing error.
        EXPECT_LE(expected[i].pts, (*audioFedAtImage)[i] + kAudioClockRunOn)
            << "image " << i << " came early";
        DecodedPng png = DecodePng(shown[i].png);
        ASSERT_TRUE(png.ok) << "image " << i << ": " << png.error;
        EXPECT_LE(shown[i].x + png.width, shown[i].displayWidth) << "image " << i;
        EXPECT_LE(shown[i].y + png.height, shown[i].displayHeight) << "image " << i;
        if (i > 0) {
            EXPECT_LE(expected[i - 1].pts, expected[i].pts) << "image " << i;
        }
    }
}

} // namespace
} // namespace tavello::test
