// The playback graph on the real filters: captures fed into the TS chunk
// ring in a loop at about their own bit rate, the stream list posted as the
// play task would, pictures counted by a recording sink and sound by the
// audio renderer's input.
#include "graph_fixture.h"
#include "stick/link/ts_chunk_ring.h"
#include "vendor_filters.h"
#include "wait_until.h"

#include <atomic>
#include <chrono>
#include <fstream>
#include <thread>
#include <vector>

namespace {

using namespace tavello::test;

constexpr uint32_t kChunkBytes = 256 * 188;

// Plays a capture into the TS chunk ring, over and over (a time stamp jump at
// each loop point), spreading it over its duration.
class RingFeeder {
public:
    RingFeeder(const std::string &path, double durationSeconds) {
        std::ifstream file(path, std::ios::binary);
        data_.assign(std::istreambuf_iterator<char>(file), {});
        data_.resize(data_.size() / 188 * 188);
        size_t chunks = (data_.size() + kChunkBytes - 1) / kChunkBytes;
        pause_ = std::chrono::microseconds(
            static_cast<int64_t>(durationSeconds * 1e6 / static_cast<double>(chunks)));
        thread_ = std::thread([this] { Run(); });
    }
    ~RingFeeder() {
        stop_ = true;
        thread_.join();
    }
    int loops() const { return loops_.load(); }

private:
    void Run() {
        while (!stop_) {
            for (size_t at = 0; at < data_.size() && !stop_; at += kChunkBytes) {
                size_t length = std::min<size_t>(kChunkBytes, data_.size() - at);
                TS_ChunkRingPut(data_.data() + at, static_cast<uint32_t>(length));
                std::this_thread::sleep_for(pause_);
            }
            ++loops_;
        }
    }

    std::vector<uint8_t> data_;
    std::chrono::microseconds pause_{0};
    std::atomic<bool> stop_{false};
    std::atomic<int> loops_{0};
    std::thread thread_;
};

class RealPlaybackTest : public GraphFixture {
protected:
    void RegisterFilters() override { DS_RegisterVendorFilters(); }

    void SetUp() override {
        if (!std::ifstream(Capture("tsduck-test/input/test-108.ts"))) {
            GTEST_SKIP() << "test captures not found under " << TAVELLO_TESTDATA;
        }
        GraphFixture::SetUp();
        TS_ChunkRingFlush();
        TsDataSourceSetHook(&TS_ChunkRingGet);
        ASSERT_EQ(S_OK, Build());
        // As from the user interface, the window comes before any renderer is
        // in the graph: the handle is kept and applied at the start.
        Request window;
        SM_TaskMsg msg{DECODER_CHANGE_VIDEO_HWD, const_cast<OAHWND *>(&kWindow), sizeof(kWindow)};
        graph->CachePlayControlDataToFifo(&msg);
        graph->PopPlayControlDataFromFifo(window.slot());
        graph->ProcessPlayControlFifoData(window.slot());
    }
    void TearDown() override {
        if (graph != nullptr) {
            Stop();
        }
        GraphFixture::TearDown();
    }

    static std::string Capture(const std::string &name) {
        return std::string(TAVELLO_TESTDATA) + "/streams/" + name;
    }
    uint64_t AudioSamples() {
        return View().Samples(CLSID_DSoundRender, "Audio Input pin (rendered)");
    }
    // Waits until counter() (a count of what) has grown by at least step,
    // twice, while the feeder passes its loop points.
    template <typename Counter>
    void ExpectKeepsRising(const std::string &what, RingFeeder &feeder, Counter counter) {
        ASSERT_TRUE(WaitUntil(
            "five " + what, [&] { return counter() >= 5; }, std::chrono::seconds(20)));
        int loops = feeder.loops();
        ASSERT_TRUE(WaitUntil(
            "two more loops of the capture", [&] { return feeder.loops() >= loops + 2; },
            std::chrono::seconds(30)));
        uint64_t afterLoops = counter();
        ASSERT_TRUE(WaitUntil(
            "five more " + what + " after the loops", [&] { return counter() > afterLoops + 5; },
            std::chrono::seconds(20)));
    }

    static constexpr OAHWND kWindow = 0x5000000001ull;
    RecordingSink sink{1280, 720, kWindow};
};

TEST_F(RealPlaybackTest, HevcMain10ServiceWithoutAudioShowsPictures) {
    RingFeeder feeder(Capture("tsduck-test/input/test-108.ts"), 1.3);
    ASSERT_EQ(S_OK, Start(MakeList(3410, {{0x1F4, 0x24}})));
    ExpectKeepsRising("frames shown", feeder, [&] { return static_cast<uint64_t>(sink.Frames()); });
    EXPECT_TRUE(View().ownClock);
}

TEST_F(RealPlaybackTest, Mpeg2VideoWithMpegAudioPlaysBoth) {
    RingFeeder feeder(Capture("tsduck-test/input/test-108.ts"), 1.3);
    ASSERT_EQ(S_OK, Start(MakeList(3401, {{0x200, 0x02}, {0x28A, 0x04}})));
    ExpectKeepsRising("frames shown", feeder, [&] { return static_cast<uint64_t>(sink.Frames()); });
    EXPECT_GT(AudioSamples(), 0u);
    EXPECT_FALSE(View().ownClock);
}

// The capture's PMT lists an MPEG-2 video PID that carries no packets at all.
TEST_F(RealPlaybackTest, Ac3PlaysBesideAVideoPidThatStaysEmpty) {
    RingFeeder feeder(Capture("tsduck-test/reference/test-151/test-151.ac3.dvb.ts"), 8.0);
    ASSERT_EQ(S_OK, Start(MakeList(3, {{0x31, 0x02}, {0x34, 0x06}})));
    ASSERT_TRUE(WaitUntil(
        "five audio samples rendered", [&] { return AudioSamples() >= 5; },
        std::chrono::seconds(20)));
    EXPECT_EQ(1u, View().Count(CLSID_MPEG2VideoDecoder));
    EXPECT_EQ(0u, sink.Frames());
}

TEST_F(RealPlaybackTest, EnhancedAc3PlaysWhileH264StaysHidden) {
    RingFeeder feeder(Capture("tsduck-test/input/test-026.ts"), 1.0);
    ASSERT_EQ(S_OK, Start(MakeList(257, {{0x78, 0x1B}, {0x82, 0x06}})));
    ExpectKeepsRising("audio samples rendered", feeder, [&] { return AudioSamples(); });
    EXPECT_EQ(0u, sink.Frames());
    EXPECT_EQ(1u, DebugLinesWith("no decoder for stream type 0x1B, PID 120: video hidden"));
}

TEST_F(RealPlaybackTest, AacLatmRadioPlaysThroughTheMpegAudioClass) {
    RingFeeder feeder(Capture("dvbttelevizor/TestingDVBTDriverManagerData_7070.ts"), 27.3);
    ASSERT_EQ(S_OK, Start(MakeList(16657, {{0x1BA0, 0x11}})));
    ASSERT_TRUE(WaitUntil(
        "five audio samples rendered", [&] { return AudioSamples() >= 5; },
        std::chrono::seconds(20)));
    EXPECT_EQ(1u, View().Count(CLSID_MPEGAudioDecoder));
}

TEST_F(RealPlaybackTest, CorruptedHevcPlaysOnWithoutCrashing) {
    RingFeeder feeder(Capture("tsduck-test/input/test-146.ts"), 0.2);
    Start(MakeList(2011, {{0x7DC, 0x24}, {0x7DD, 0x11}}));
    ASSERT_TRUE(WaitUntil(
        "20 loops of the damaged capture", [&] { return feeder.loops() >= 20; },
        std::chrono::seconds(30)));
    EXPECT_EQ(State_Running, View().state);
}

} // namespace
