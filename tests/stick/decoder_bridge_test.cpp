// Decoder events turned into decoder requests, against a stand-in for
// "DecoderPlay_Task" with the same queue.
#include "runtime/event.h"
#include "runtime/sm_heap.h"
#include "runtime/sm_task.h"
#include "stick/link/analysis.h"
#include "stick/link/decoder_bridge.h"
#include "streamkit/ts_packetiser.h"
#include "wait_until.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <mutex>
#include <vector>

namespace tavello::test {

using namespace tavello::streamkit;
namespace {

// A recorded message. The list stays zero-filled when the message did not carry exactly one
// EsList.
struct Request {
    uint32_t number;
    EsList list;
};

// The stand-in decoder task: busy until opened, then records every request.
std::atomic<bool> g_decoderOpen{false};
// Guards g_requests, which the decoder task appends to while the test thread reads it.
std::mutex g_requestsLock;
std::vector<Request> g_requests;

void StandInDecoderTask(void *) {
    // Until the flag is set the task does not touch its queue, so requests pile up there as they
    // would behind a busy decoder.
    while (!g_decoderOpen) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    for (;;) {
        SM_TaskMsg msg{};
        if (SM_ReceiveQueueByTaskid(SM_GetCurrentTaskId(), &msg, -1) != 1) {
            continue;
        }
        Request request{msg.cmd, {}};
        if (msg.len == sizeof(EsList)) {
            std::memcpy(&request.list, msg.data, sizeof(EsList));
        }
        // The receiver owns the message data. It is freed after the copy above, since the recorded
        // request must not point into it.
        SM_Free(msg.data);
        std::lock_guard<std::mutex> lock(g_requestsLock);
        g_requests.push_back(request);
    }
}

// Returns a copy made under the lock, so a test can walk through it while the task goes on
// recording.
std::vector<Request> Requests() {
    std::lock_guard<std::mutex> lock(g_requestsLock);
    return g_requests;
}

// Builds a zeroed list and uses count both as the next index and as the total: the two default
// PIDs fill entries 0 and 1 and leave count at 2. The PIDs given must fit the entries array.
EsList ListOf(uint16_t programNumber, std::vector<uint32_t> pids = {0x100, 0x101}) {
    EsList list{};
    for (uint32_t pid : pids) {
        list.entries[list.count++] = {1, pid, 0x02};
    }
    list.programNumber = programNumber;
    return list;
}

// The length is what the callback is told; the list behind it is complete in either case, so a
// short length can be tried without reading past the data.
void Start(EsList list, uint32_t length = sizeof(EsList)) {
    ANALYSIS_OnDecoderStart(EVENT_MODULE_DECODER, EVENT_SET_DECODER_PLAY_START, nullptr, &list,
                            length);
}
void Stop(EsList list) {
    ANALYSIS_OnDecoderStop(EVENT_MODULE_DECODER, EVENT_SET_DECODER_PLAY_STOP, nullptr, &list,
                           sizeof list);
}
void Update(EsList list) {
    ANALYSIS_OnDecoderUpdate(EVENT_MODULE_DECODER, EVENT_SET_DECODER_PLAY_UPDATE, nullptr, &list,
                             sizeof list);
}

// Nothing here resets g_decoderOpen or g_requests, so the expected counts hold for a test that
// starts with fresh globals, one test to a process.
class DecoderBridgeTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(0, SM_Init());
        ASSERT_EQ(0, ANALYSIS_Init());
        uint32_t decoder = SM_CreateTask("DecoderPlay_Task", StandInDecoderTask, nullptr, 0, 10240,
                                         10, QUEUE_REPORT_FULL, sizeof(SM_TaskMsg), 10, 1, 10);
        ASSERT_NE(0u, decoder);
        DecoderPlay_SetTaskId(decoder);
    }
    // Lets the decoder run and waits for n requests.
    std::vector<Request> Received(size_t n) {
        // The task must be opened before the wait, as nothing is recorded until then. More than n
        // requests can come back, which is why the tests check the size as well.
        g_decoderOpen = true;
        EXPECT_TRUE(WaitUntil(std::to_string(n) + " decoder requests",
                              [&] { return Requests().size() >= n; }));
        return Requests();
    }
};

// Ten starts are sent while nobody reads and nine places are available, so the oldest gives way:
// index 0 holds program 2 and index 8 holds program 10.
TEST_F(DecoderBridgeTest, BurstWhileDecoderIsBusyKeepsTheNineNewest) {
    for (uint16_t program = 1; program <= 10; ++program) {
        Start(ListOf(program));
    }
    std::vector<Request> requests = Received(9);
    ASSERT_EQ(9u, requests.size());
    for (size_t i = 0; i < requests.size(); ++i) {
        EXPECT_EQ(DECODER_START_PLAY, requests[i].number);
        EXPECT_EQ(i + 2, requests[i].list.programNumber);
    }
}

// A start whose length is not that of an EsList sends the kept list again. The request must equal
// the first byte for byte, so neither program 8 nor the mark set on 0x100 in between may appear in
// it.
TEST_F(DecoderBridgeTest, ShortPayloadRepeatsTheListKeptBefore) {
    Start(ListOf(7));
    Bytes scrambled = ScrambledChunk(0x100, 6, 0); // the analysis marks 0x100
    ANALYSIS_ProcessChunk(scrambled.data(), static_cast<uint32_t>(scrambled.size()));
    Start(ListOf(8), 100);
    std::vector<Request> requests = Received(2);
    ASSERT_EQ(2u, requests.size());
    EXPECT_EQ(0, std::memcmp(&requests[0].list, &requests[1].list, sizeof(EsList)));
    EXPECT_EQ(7, requests[1].list.programNumber);
}

TEST_F(DecoderBridgeTest, StopFlagLastsUntilTheNextStartOrUpdate) {
    Stop(ListOf(1));
    EXPECT_EQ(1, ANALYSIS_IsDecoderStopped());
    Start(ListOf(2));
    EXPECT_EQ(0, ANALYSIS_IsDecoderStopped());
    // The flag is set again first, so that the 0 below is the work of the update.
    Stop(ListOf(3));
    Update(ListOf(4));
    EXPECT_EQ(0, ANALYSIS_IsDecoderStopped());
    // A callback ignores every pair but its own.
    EsList other = ListOf(5);
    // Each call has one half of its pair wrong, first the event and then the module. Had the stop
    // been taken, the flag would be 1 again.
    ANALYSIS_OnDecoderStop(EVENT_MODULE_DECODER, EVENT_SET_DECODER_PLAY_START, nullptr, &other,
                           sizeof other);
    ANALYSIS_OnDecoderStart(EVENT_MODULE_UI, EVENT_SET_DECODER_PLAY_START, nullptr, &other,
                            sizeof other);
    EXPECT_EQ(0, ANALYSIS_IsDecoderStopped());

    std::vector<Request> requests = Received(4);
    ASSERT_EQ(4u, requests.size());
    // Four requests for the four accepted events, in the order sent, with programs 1 to 4. An
    // update has its own request number, although it clears the flag as a start does.
    const uint32_t numbers[] = {DECODER_STOP_PLAY, DECODER_START_PLAY, DECODER_STOP_PLAY,
                                DECODER_UPDATE_PLAY};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(numbers[i], requests[i].number);
        EXPECT_EQ(i + 1, requests[i].list.programNumber);
    }
}

} // namespace
} // namespace tavello::test
