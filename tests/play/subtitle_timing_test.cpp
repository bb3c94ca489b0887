// Subtitle timing: display items wait for the audio clock taken from the
// audio PES of the stream, and the page time-out clears the display. The
// display timer and the application timers run on the test clock.
#include "caption_fixture.h"
#include "play/caption/audio_pts.h"
#include "play/caption/display_items.h"
#include "st_os_table.h"
#include "streamkit/pes_builder.h"
#include "streamkit/ts_packetiser.h"
#include "subtitle_png.h"
#include "test_clock.h"
#include "wait_until.h"

#include <gtest/gtest.h>

#include <optional>

namespace tavello::test {

using namespace tavello::streamkit;
namespace {

constexpr uint16_t kAudioPid = 0x0101;
constexpr uint64_t kSecond = 90000;
constexpr uint64_t kPollMs = 50;
constexpr uint32_t kSettleMs = 5000;

Bytes SmallPng() {
    const uint8_t pixel = 1;
    CaptionPaletteEntry palette[CAPTION_PALETTE_ENTRIES] = {};
    SubtitleImageSource source{&pixel, 1, 1, 8, palette};
    uint8_t *image = nullptr;
    uint32_t size = 0;
    EXPECT_EQ(0, subtitleBitmapToPng(&source, &image, &size));
    Bytes png(image, image + size);
    ST_MemoryFree(image);
    return png;
}

class SubtitleTiming : public CaptionTest {
protected:
    void SetUp() override {
        CaptionTest::SetUp();
        // Closing the captions a test before left open waits on the clock:
        // it is done before the test clock, which only the test moves.
        ST_StopAllCaption();
        clock_.emplace();
        ASSERT_EQ(0, ST_StartDvbSubtitle(SubtitleEntry(0)));
        ST_SetAudioPid(kAudioPid);
        controller_.Clear();
        ASSERT_TRUE((*clock_)->waitForSleepers(kCaptionPollingTasks))
            << "the glue's polling tasks sleep";
    }

    // An audio PES header on the PID, read as the audio PTS task reads the
    // chunks the source filter delivers.
    void FeedAudio(uint64_t pts, uint16_t pid = kAudioPid) {
        PesSpec spec;
        spec.streamId = 0xC0;
        spec.pts = pts;
        spec.payload = Bytes(100, 0x11);
        Bytes chunk = Concat(ts_.Pes(pid, BuildPes(spec)));
        tavello::caption::audio::ReadChunk(chunk.data(), static_cast<uint32_t>(chunk.size()));
    }

    // x tells the items apart.
    void Put(uint64_t pts, uint16_t x, bool clear = false, uint32_t timeoutMs = 10000) {
        static const Bytes png = SmallPng();
        SubtitleDisplayItem item{};
        tavello::caption::display::SetItemPts(&item, pts);
        item.m_dwTimeoutMs = timeoutMs;
        item.m_pbImage = static_cast<uint8_t *>(ST_MemoryAllocate(png.size()));
        std::copy(png.begin(), png.end(), item.m_pbImage);
        item.m_dwImageSize = static_cast<uint32_t>(png.size());
        item.m_wX = x;
        item.m_wDisplayWidth = 720;
        item.m_wDisplayHeight = 576;
        item.m_bPending = 1;
        item.m_bClear = clear ? 1 : 0;
        DisplayItem_Put(&item);
    }

    // Lets the display timer poll for ms of test time, each poll to its end.
    void Run(uint64_t ms) { (*clock_)->advanceInSteps(ms, kPollMs, kSettleMs); }

    std::vector<uint16_t> ShownX() {
        std::vector<uint16_t> xs;
        for (const ShownImage &image : controller_.Images()) {
            xs.push_back(image.x);
        }
        return xs;
    }

    std::optional<os::ScopedTestClock> clock_;
    TsPacketiser ts_;
};

TEST_F(SubtitleTiming, ItemWaitsForTheAudioClockUnlessFarAhead) {
    Put(10 * kSecond + 2 * kSecond, 1);
    FeedAudio(10 * kSecond);
    Run(500);
    EXPECT_TRUE(controller_.Images().empty()) << "two seconds ahead: it waits";
    FeedAudio(12 * kSecond);
    Run(200);
    EXPECT_EQ(std::vector<uint16_t>{1}, ShownX());

    Put(20 * kSecond + 6 * kSecond, 2);
    FeedAudio(20 * kSecond);
    Run(200);
    EXPECT_EQ((std::vector<uint16_t>{1, 2}), ShownX()) << "six seconds ahead: out of step";
    ShownImage shown = controller_.Images()[1];
    EXPECT_EQ(720, shown.displayWidth);
    EXPECT_EQ(576, shown.displayHeight);
    EXPECT_EQ(0u, shown.value);
}

TEST_F(SubtitleTiming, NoAudioNoSubtitles) {
    Put(kSecond, 1);
    FeedAudio(2 * kSecond, 0x0999); // another PID
    Run(3000);
    EXPECT_TRUE(controller_.Images().empty());
}

TEST_F(SubtitleTiming, FullRingDropsItsOldestItem) {
    for (uint16_t i = 1; i <= 101; ++i) {
        Put(kSecond + i, i);
    }
    FeedAudio(2 * kSecond);
    Run(200);
    std::vector<uint16_t> shown = ShownX();
    ASSERT_EQ(100u, shown.size());
    EXPECT_EQ(2, shown.front());
    EXPECT_EQ(101, shown.back());
}

TEST_F(SubtitleTiming, AudioPidChangeDropsTimedItemsAndCollectedTimes) {
    Put(kSecond, 1);
    Put(0, 2);
    FeedAudio(5 * kSecond);
    ST_SetAudioPid(0x0102);
    Run(500);
    EXPECT_TRUE(controller_.Images().empty()) << "no audio time is left to show anything";
    FeedAudio(6 * kSecond, 0x0102);
    Run(200);
    EXPECT_EQ(std::vector<uint16_t>{2}, ShownX()) << "only the item without a PTS is left";
}

TEST_F(SubtitleTiming, AudioPtsOfZeroIsPassedOver) {
    FeedAudio(0);
    FeedAudio(3 * kSecond);
    Put(2 * kSecond, 1);
    Run(300);
    EXPECT_EQ(std::vector<uint16_t>{1}, ShownX());
}

TEST_F(SubtitleTiming, PageTimeOutClearsTheDisplay) {
    Put(kSecond, 1, true, 5000);
    FeedAudio(kSecond);
    Run(100);
    ASSERT_EQ(1u, controller_.Images().size());
    uint64_t shownAt = controller_.Images()[0].atMs;
    ASSERT_EQ(1u, controller_.Boxes().size()) << "the item's clear flag clears first";
    EXPECT_EQ(720, controller_.Boxes()[0].rect.width);

    Run(4800);
    EXPECT_EQ(1u, controller_.Boxes().size());
    Run(400);
    std::vector<ClearedBox> boxes = controller_.Boxes();
    ASSERT_EQ(2u, boxes.size()) << "the time-out clears the display";
    // The timer counts in 100 ms ticks of its own.
    EXPECT_GE(boxes[1].atMs - shownAt, 4900u);
    EXPECT_LE(boxes[1].atMs - shownAt, 5200u);
    EXPECT_EQ(576, boxes[1].rect.height) << "clipped to the caption plane";

    // A later item with the clear flag restarts the time-out.
    Put(2 * kSecond, 2, true, 5000);
    FeedAudio(2 * kSecond);
    Run(3000);
    Put(3 * kSecond, 3, true, 5000);
    FeedAudio(3 * kSecond);
    Run(100);
    ASSERT_EQ(3u, controller_.Images().size());
    uint64_t restartedAt = controller_.Images()[2].atMs;
    Run(5300);
    boxes = controller_.Boxes();
    ASSERT_EQ(5u, boxes.size()) << "two clear flags and one time-out";
    EXPECT_GE(boxes[4].atMs - restartedAt, 4900u);
}

} // namespace
} // namespace tavello::test
