// Scenario "play test-108": the virtual stick plays a real multiplex at
// 24 Mbit/s on the test clock through the USB link, the fan-out and the
// demultiplexer for two loops of the file.
#include "demux_recorder.h"
#include "stick/link/ts_dispatch.h"
#include "streamkit/ts_reader.h"
#include "usb_link_harness.h"
#include "virtual_stick_fixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <mutex>
#include <thread>

namespace tavello::test {

using namespace tavello::streamkit;
namespace {

constexpr uint32_t kBitrate = 24000000;
constexpr size_t kFilePackets = 20000;

struct Filter {
    const char *name;
    int32_t handle;
};

// What came from 0x84, seen on the TS reader thread before the fan-out.
struct StreamFromStick {
    std::mutex lock;
    ContinuityChecker continuity;
    size_t packets = 0;
    uint64_t chunks = 0;
};

StreamFromStick &stream() {
    static StreamFromStick &seen = *new StreamFromStick;
    return seen;
}

void watchAndDispatch(const uint8_t *chunk, uint32_t length) {
    {
        std::lock_guard<std::mutex> lock(stream().lock);
        for (const TsPacket &packet : SplitPackets(chunk, length)) {
            stream().continuity.Feed(packet);
        }
        stream().packets += length / kTsPacketSize;
        ++stream().chunks;
    }
    TS_DispatchChunk(chunk, length);
}

class PlayTest108 : public UsbLinkTest {
protected:
    // Whether "Demux_Task" has taken every chunk the reader handed on.
    static bool DemuxCaughtUp() {
        TS_DispatchStats stats;
        TS_GetDispatchStats(&stats);
        std::lock_guard<std::mutex> lock(stream().lock);
        return stats.demuxChunks + stats.demuxDrops == stream().chunks;
    }

    // Plays in steps of 100 ms (six chunks, well within the demultiplexer's
    // queue) until at least that many packets went through the filters.
    // After each step the reader takes every whole chunk that is due and
    // the demultiplexer filters it before the clock moves on.
    void PlayUntil(size_t packets) {
        for (int step = 0; step < 100 && Delivered() < packets; ++step) {
            Advance(100);
            uint64_t due = (clock_->nowMs() - lockMs_) * kBitrate / (kTsPacketSize * 8 * 1000);
            uint64_t chunks = due / 256;
            WaitUntil(
                "the reader and the demultiplexer caught up",
                [&] { return Chunks() >= chunks && DemuxCaughtUp(); }, std::chrono::seconds(5));
            ASSERT_GE(Chunks(), chunks) << "the reader fell behind";
        }
        ASSERT_GE(Delivered(), packets);
    }

    static size_t Delivered() {
        std::lock_guard<std::mutex> lock(stream().lock);
        return stream().packets;
    }

    static uint64_t Chunks() {
        std::lock_guard<std::mutex> lock(stream().lock);
        return stream().chunks;
    }

    uint64_t lockMs_ = 0;

    std::map<std::string, size_t> Counts(const std::vector<Filter> &filters) {
        std::map<std::string, size_t> counts;
        for (const Filter &filter : filters) {
            counts[filter.name] = DemuxRecorder::Instance().Count(filter.handle);
        }
        return counts;
    }
};

TEST_F(PlayTest108, TwoLoopsThroughLinkFanOutAndFilters) {
    const std::string file =
        std::string(TAVELLO_TESTDATA) + "/streams/tsduck-test/input/test-108.ts";
    if (!std::filesystem::exists(file)) {
        GTEST_SKIP() << "test data not found: " << file;
    }
    device_ = vstick::VirtualStickDevice::create(OneMultiplexConfig(file, kBitrate));
    TS_DispatchInit();
    Ucam_SetTsCallback(watchAndDispatch);
    DemuxTaskStart();
    const std::vector<Filter> filters = {
        {"PAT", OpenSection(0x0000, {0xFF00}, true)},
        {"NIT", OpenSection(0x0010, {0xFF40}, true)},
        {"SDT", OpenSection(0x0011, {0xFF42}, true)},
        {"EIT", OpenSection(0x0012, {0xFF4E}, true)},
        {"PMT 0x100", OpenSection(0x0100, {0xFF02}, true)},
        {"PMT 0x12C", OpenSection(0x012C, {0xFF02}, true)},
        {"teletext PES", OpenPes(0x0240)},
    };
    for (const Filter &filter : filters) {
        ASSERT_NE(DEMUX_INVALID_HANDLE, filter.handle) << filter.name;
    }
    StartWithStickIn();
    ASSERT_TRUE(device_->lock(kTestFrequencyKhz));
    lockMs_ = clock_->nowMs();

    PlayUntil(kFilePackets);
    std::map<std::string, size_t> firstLoop = Counts(filters);
    PlayUntil(2 * kFilePackets);
    std::map<std::string, size_t> bothLoops = Counts(filters);

    for (const Filter &filter : filters) {
        EXPECT_GT(firstLoop[filter.name], 0u) << filter.name;
        EXPECT_GT(bothLoops[filter.name], firstLoop[filter.name]) << filter.name;
    }
    // Four PATs per loop; the next loop's first one comes 2945 packets in.
    EXPECT_EQ(8u, bothLoops["PAT"]);
    TS_DispatchStats stats;
    TS_GetDispatchStats(&stats);
    EXPECT_EQ(0u, stats.demuxDrops);
    std::lock_guard<std::mutex> lock(stream().lock);
    EXPECT_EQ(0u, stream().continuity.Breaks());
}

} // namespace
} // namespace tavello::test
