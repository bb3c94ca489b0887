// The TS fan-out with the real "Demux_Task" and "Analysis_Task": what each
// consumer gets of a chunk, and that the reader never waits for them.
#include "demux_recorder.h"
#include "runtime/sm_task.h"
#include "stick/link/ts_chunk_ring.h"
#include "stick/link/ts_dispatch.h"
#include "wait_until.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <thread>

namespace tavello::test {
namespace {

using namespace std::chrono_literals;

constexpr uint16_t kPid = 0x0100;

TS_DispatchStats Stats() {
    TS_DispatchStats stats{};
    TS_GetDispatchStats(&stats);
    return stats;
}

// A chunk of whole packets of kPid.
Bytes PacketChunk(size_t packets) {
    TsPacketiser ts;
    TsPackets chunk;
    for (size_t i = 0; i < packets; ++i) {
        // The 184 payload bytes and a 4-byte header make one 188-byte packet. The payload repeats
        // the packet's index, cut to eight bits.
        chunk.push_back(ts.Payload(kPid, false, Bytes(184, static_cast<uint8_t>(i))));
    }
    return Concat(chunk);
}

// A get on an empty ring blocks, so call this only after a chunk has been dispatched. The buffer
// has room for the largest chunk, 0xBC00 or 48128 bytes.
uint32_t RingGetLength() {
    std::vector<uint8_t> buffer(0xBC00);
    uint32_t length = 0;
    EXPECT_EQ(0, TS_ChunkRingGet(&length, buffer.data()));
    return length;
}

class DispatchTest : public ::testing::Test {
protected:
    // TS_DispatchInit reports success with 1, unlike its neighbours, which use 0. The filter is
    // opened last, once the demultiplexer task has been started.
    void SetUp() override {
        ASSERT_EQ(0, SM_Init());
        ASSERT_EQ(1, TS_DispatchInit());
        ASSERT_EQ(0, DemuxTaskStart());
        packets_ = OpenTs(kPid);
    }
    // The length is given apart from the chunk, so a test can pass zero or stop in the middle of a
    // packet.
    void Dispatch(const Bytes &chunk, uint32_t length) { TS_DispatchChunk(chunk.data(), length); }
    size_t Delivered() { return DemuxRecorder::Instance().Count(packets_); }

    int32_t packets_ = DEMUX_INVALID_HANDLE;
};

TEST_F(DispatchTest, WholePacketsOfAChunkReachTheDemultiplexer) {
    Bytes chunk = PacketChunk(6);
    Dispatch(chunk, 1000); // five packets and 60 bytes
    ASSERT_TRUE(
        WaitUntil("one chunk at the demultiplexer", [] { return Stats().demuxChunks == 1; }));
    // 1000 bytes are 5 times 188 plus 60. The demultiplexer passes on the five whole packets,
    // while the byte count and the ring keep the full 1000.
    EXPECT_EQ(5u, Delivered());
    EXPECT_EQ(1000u, Stats().demuxBytes);
    EXPECT_EQ(1000u, RingGetLength());
}

TEST_F(DispatchTest, EmptyChunkMakesNoCopies) {
    Bytes chunk = PacketChunk(1);
    Dispatch(chunk, 0);
    // This chunk marks the place behind the empty one: it is the first to come out of the ring and
    // the single one the demultiplexer counts.
    Dispatch(chunk, 188);
    ASSERT_TRUE(
        WaitUntil("one chunk at the demultiplexer", [] { return Stats().demuxChunks == 1; }));
    EXPECT_EQ(188u, RingGetLength()); // the empty chunk left no entry
    EXPECT_EQ(0u, Stats().demuxDrops);
}

TEST_F(DispatchTest, OversizedChunkIsCutToOneTransfer) {
    Bytes chunk = PacketChunk(266); // 50,008 bytes
    Dispatch(chunk, 50000);
    ASSERT_TRUE(
        WaitUntil("one chunk at the demultiplexer", [] { return Stats().demuxChunks == 1; }));
    // 48128 bytes are exactly 256 packets, so the cut falls on a packet boundary. Uncut, the 50000
    // bytes would have held 265 whole packets.
    EXPECT_EQ(256u, Delivered());
    EXPECT_EQ(0xBC00u, RingGetLength());
}

// Atomic because the demultiplexer task and the test thread share them. Nothing sets them back, so
// the hold works once in a process.
std::atomic<bool> g_demuxBusy{false};
std::atomic<bool> g_releaseDemux{false};

// Runs as the filter's callback and keeps the demultiplexer task inside its first chunk, so the
// queue behind it can fill up.
int HoldDemuxTask(int32_t, const uint8_t *, uint32_t) {
    g_demuxBusy = true;
    while (!g_releaseDemux) {
        std::this_thread::sleep_for(1ms);
    }
    return 0;
}

TEST_F(DispatchTest, FullDemuxQueueDropsCopiesButTheRingIsStillFed) {
    Filter_CloseTsFilter(packets_);
    OpenTs(kPid, HoldDemuxTask);
    Bytes chunk = PacketChunk(1);
    Dispatch(chunk, 188);
    ASSERT_TRUE(WaitUntil("the demultiplexer task busy with the first chunk",
                          [] { return g_demuxBusy.load(); }));
    // 49 chunks fill the queue of 50 slots; 10 more are dropped.
    auto reader = std::async(std::launch::async, [&] {
        for (int i = 0; i < 59; ++i) {
            Dispatch(chunk, 188);
        }
    });
    // The reader must finish while the task is still held, which shows that a full queue costs a
    // dropped copy and not a wait.
    EXPECT_EQ(std::future_status::ready, reader.wait_for(5s));
    EXPECT_EQ(10u, Stats().demuxDrops);
    // The ring got all 60 chunks, the held one and the 59 after it. The demultiplexer ends with
    // 50: the held one and the 49 queued.
    for (int i = 0; i < 60; ++i) {
        ASSERT_EQ(188u, RingGetLength());
    }
    g_releaseDemux = true;
    EXPECT_TRUE(
        WaitUntil("50 chunks at the demultiplexer", [] { return Stats().demuxChunks == 50; }));
}

} // namespace
} // namespace tavello::test
