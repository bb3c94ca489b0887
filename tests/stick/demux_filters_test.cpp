// Opening and closing filters, and closes that race with deliveries.
#include "demux_recorder.h"
#include "streamkit/pes_builder.h"

#include "runtime/sm_queue.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <memory>
#include <thread>

namespace tavello::test {

using namespace tavello::streamkit;
namespace {

using namespace std::chrono_literals;

constexpr uint16_t kPid = 0x0100;

// The seed fills the body and the table id extension, so sections with different seeds compare as
// different and a mixed-up delivery is noticed.
Bytes Section(uint8_t seed, size_t bodySize = 30) {
    LongSection section;
    section.tableId = 0x02;
    section.tableIdExtension = seed;
    section.body.assign(bodySize, seed);
    return BuildSection(section);
}

using DemuxFilterTest = DemuxFixture;

TEST_F(DemuxFilterTest, EightFiltersPerPidAndOnlyValidPids) {
    for (uint32_t slot = 0; slot < DEMUX_SLOTS_PER_PID; ++slot) {
        int32_t handle = slot % 2 ? OpenPes(kPid) : OpenSection(kPid, {0xFF02}, true);
        // A handle is the PID in the upper half and the slot in the lower: slot 3 on PID 0x0100
        // gives 0x01000003. Section and PES filters take turns here because they share the same
        // slots.
        EXPECT_EQ(static_cast<int32_t>(slot | kPid << 16), handle);
    }
    Demux_PesFilterRequest pes{kPid, 0, DemuxRecorder::Record};
    // The odd starting value shows that a refused open writes DEMUX_INVALID_HANDLE and does not
    // leave the variable as it was.
    int32_t handle = 1234;
    EXPECT_EQ(-1, Filter_OpenPesFilter(&pes, &handle));
    EXPECT_EQ(DEMUX_INVALID_HANDLE, handle);
    EXPECT_EQ(DEMUX_INVALID_HANDLE, OpenSection(kPid, {}, false));

    // PIDs have 13 bits, so 8191 is the last one and 8192 the first to be refused.
    EXPECT_EQ(DEMUX_INVALID_HANDLE, OpenSection(8192, {}, true));
    EXPECT_EQ(DEMUX_INVALID_HANDLE, OpenPes(0xFFFF));
    EXPECT_EQ(DEMUX_INVALID_HANDLE, OpenPes(kPid + 1, nullptr));
    EXPECT_EQ(-1, Filter_OpenSectionFilter(nullptr, &handle));
    // One word over the limit, on a PID whose slots are still free, so that a full PID cannot be
    // the reason for the refusal.
    std::vector<uint16_t> tooMany(DEMUX_MAX_FILTER_WORDS + 1, 0);
    EXPECT_EQ(DEMUX_INVALID_HANDLE, OpenSection(kPid + 1, tooMany, true));
}

TEST_F(DemuxFilterTest, CloseRefusesHandlesOfNoOpenFilterOfItsKind) {
    int32_t section = OpenSection(kPid, {}, true);
    int32_t pes = OpenPes(kPid);
    EXPECT_EQ(-1, Filter_ClosePesFilter(section));
    EXPECT_EQ(-1, Filter_CloseSectionFilter(pes, kPid));
    EXPECT_EQ(-1, Filter_CloseSectionFilter(DEMUX_INVALID_HANDLE, kPid));
    // The section filter has slot 0, so this handle names slot 8, one past the last. The next one
    // keeps the slot but names PID 0x0101, where nothing is open.
    EXPECT_EQ(-1, Filter_CloseSectionFilter(section | 8, kPid));
    EXPECT_EQ(-1, Filter_CloseSectionFilter(section + (1 << 16), kPid));
    // The close succeeds here, which shows that the refused ones above left the filter open. A
    // second close of the same handle is refused.
    EXPECT_EQ(0, Filter_CloseSectionFilter(section, kPid));
    EXPECT_EQ(-1, Filter_CloseSectionFilter(section, kPid));
    EXPECT_EQ(0, Filter_ClosePesFilter(pes));
    EXPECT_EQ(-1, Filter_ClosePesFilter(pes));
}

TEST_F(DemuxFilterTest, LastFilterClosedAndReopenedStartsEmpty) {
    int32_t handle = OpenSection(kPid, {}, true);
    Bytes half = Section(1, 300);
    TsPackets first = ts_.Sections(kPid, {half});
    // A body of 300 bytes makes a section of 312, which needs two packets. The filter is closed
    // and opened again between them: if the first half were kept, the rest would complete the
    // section.
    Feed(first[0]);
    ASSERT_EQ(0, Filter_CloseSectionFilter(handle, kPid));
    handle = OpenSection(kPid, {}, true);
    Feed(TsPackets(first.begin() + 1, first.end()));
    EXPECT_EQ(0u, Count(handle));
    Feed(ts_.Sections(kPid, {Section(2)}));
    EXPECT_EQ(std::vector<Bytes>{Section(2)}, Received(handle));
}

TEST_F(DemuxFilterTest, PacketFilterSeesEveryPacketBesideTheSectionFilter) {
    int32_t packets = OpenTs(kPid);
    int32_t sections = OpenSection(kPid, {}, true);
    TsPackets stream = ts_.Sections(kPid, {Section(1, 400)});
    Feed(stream);
    EXPECT_EQ(1u, Count(sections));
    ASSERT_EQ(stream.size(), Count(packets));
    // The packet filter delivers the raw packet with its header, not just the payload.
    EXPECT_EQ(Bytes(stream[1].begin(), stream[1].end()), Received(packets)[1]);
    EXPECT_EQ(0, Filter_CloseTsFilter(packets));
}

// Closes its own filter from inside the callback.
int CloseSelf(int32_t handle, const uint8_t *data, uint32_t length) {
    DemuxRecorder::Record(handle, data, length);
    // The PID given is 0 and not kPid; the test expects the handle alone to be enough.
    Filter_CloseSectionFilter(handle, 0);
    return 0;
}

// The closing filter gets the first section and none of the two after it, while its neighbour on
// the same PID still receives all three.
TEST_F(DemuxFilterTest, CloseInsideCallbackStopsTheRestOfTheRound) {
    int32_t closing = OpenSection(kPid, {}, true, CloseSelf);
    int32_t staying = OpenSection(kPid, {}, true);
    Feed(ts_.Sections(kPid, {Section(1), Section(2), Section(3)}));
    EXPECT_EQ(1u, Count(closing));
    EXPECT_EQ(3u, Count(staying));
}

std::atomic<bool> g_inCallback{false};
std::atomic<bool> g_releaseCallback{false};
std::atomic<int> g_blockingCalls{0};

// The flag falls just before the return, so a close that comes back while it is still set has not
// waited for the callback.
int BlockUntilReleased(int32_t, const uint8_t *, uint32_t) {
    g_blockingCalls++;
    g_inCallback = true;
    while (!g_releaseCallback) {
        std::this_thread::sleep_for(1ms);
    }
    g_inCallback = false;
    return 0;
}

TEST_F(DemuxFilterTest, CloseFromAnotherThreadWaitsForTheRunningCallback) {
    int32_t handle = OpenPes(kPid, BlockUntilReleased);
    TsPackets stream = ts_.Pes(kPid, PesOfSize(100));
    // The second PES packet gives the demultiplexer something to deliver after the close; without
    // it, an unchanged call count would prove nothing.
    stream += ts_.Pes(kPid, PesOfSize(100));
    std::thread demux([&] { Feed(stream); });
    // The close must start while the callback runs, or there would be nothing for it to wait for.
    while (!g_inCallback) {
        std::this_thread::sleep_for(1ms);
    }
    auto closed = std::async(std::launch::async, [&] { return Filter_ClosePesFilter(handle); });
    EXPECT_EQ(std::future_status::timeout, closed.wait_for(50ms));
    g_releaseCallback = true;
    EXPECT_EQ(0, closed.get());
    EXPECT_FALSE(g_inCallback);
    // The count is taken after the close has returned and compared again once the stream has been
    // fed to its end: a closed filter gets no further call.
    int callsAtClose = g_blockingCalls;
    demux.join();
    EXPECT_EQ(callsAtClose, g_blockingCalls);
}

// The callback posts to a queue that is full; its reader is the task that
// closes the filter (as the PSI/SI task closes its tables while the
// demultiplexer posts it sections). The close does not wait for the
// blocked callback, and the post goes through once the reader reads.
SM_Queue g_fullQueue;
std::atomic<bool> g_posting{false};

int PostToTheFullQueue(int32_t, const uint8_t *, uint32_t) {
    // Set before the send, because the send blocks and the test has to know that the callback has
    // come this far.
    g_posting = true;
    const uint32_t message = 7;
    return SM_SendQueue(&g_fullQueue, &message) == 1 ? 0 : -1;
}

TEST_F(DemuxFilterTest, CloseDoesNotWaitForACallbackBlockedOnAFullQueue) {
    SM_CreateQueue(&g_fullQueue, QUEUE_WAIT, sizeof(uint32_t), 2, "full");
    const uint32_t filler = 1;
    // One message is enough to fill a queue created with 2, so the callback's own post has to
    // wait.
    ASSERT_EQ(1, SM_SendQueue(&g_fullQueue, &filler));
    int32_t handle = OpenPes(kPid, PostToTheFullQueue);
    TsPackets stream = ts_.Pes(kPid, PesOfSize(100));
    stream += ts_.Pes(kPid, PesOfSize(100));
    std::thread demux([&] { Feed(stream); });
    while (!g_posting) {
        std::this_thread::sleep_for(1ms);
    }
    // The promise is shared with the closing thread, so it outlives this function if that thread
    // has to be detached. A future from std::async would not do: its destructor waits for the
    // thread and would hang the test.
    auto result = std::make_shared<std::promise<int>>();
    std::future<int> closed = result->get_future();
    std::thread closer([result, handle] { result->set_value(Filter_ClosePesFilter(handle)); });
    // Nobody has read the queue yet, so the callback is still blocked and the close has to finish
    // in spite of it.
    if (closed.wait_for(10s) != std::future_status::ready) {
        closer.detach(); // they wait for each other: leave them to the process end
        demux.detach();
        FAIL() << "the close waits for a callback that waits for the closing task";
    }
    closer.join();
    EXPECT_EQ(0, closed.get());
    uint32_t message = 0;
    // The first read takes the filler and makes room, which lets the blocked post finish; the
    // second read gets its 7. The demultiplexer thread can be joined only after that.
    ASSERT_EQ(1, SM_ReceiveQueue(&g_fullQueue, &message, 1000));
    ASSERT_EQ(1, SM_ReceiveQueue(&g_fullQueue, &message, 5000));
    EXPECT_EQ(7u, message);
    demux.join();
}

} // namespace
} // namespace tavello::test
