// "PlayControl_Task" and "DecoderPlay_Task" on the test clock: the 10 ms
// quiet period, requests collapsing into the last, window requests one per
// quiet period, and messages the decoder task drops.
#include "graph/graph_api.h"
#include "graph_fixture.h"
#include "osal.h"
#include "runtime/sm_heap.h"
#include "runtime/sm_task.h"
#include "stick/link/decoder_bridge.h"
#include "test_clock.h"
#include "wait_until.h"

#include <chrono>
#include <cstring>
#include <mutex>
#include <thread>

namespace {

using namespace tavello::test;
namespace dshow = tavello::dshow;

// Runs the two real tasks on a test clock and checks when a posted request takes effect. Start and
// stop requests go to the decoder task, window requests to the play-control task, and both wait
// until the clock has moved 10 ms without a new request. Tests therefore post, call Advance and
// then wait with WaitUntil, because the work happens on other threads. Playing tells when a start
// has finished, and View and the debug lines show what was done. The tasks outlive each test, so
// TearDown only lets go of the graph they share.
class DecoderTasksTest : public HevcAc3GraphFixture {
protected:
    void SetUp() override {
        HevcAc3GraphFixture::SetUp();
        ASSERT_EQ(0, PlayControlTaskStart(0));
        ASSERT_EQ(0, DecoderPlayTaskStart());
        ASSERT_NE(0u, DecoderPlay_GetTaskId());
        graph = DirectShow::Instance();
    }
    void TearDown() override {
        graph = nullptr; // the tasks keep using it until the process ends
        GraphFixture::TearDown();
    }

    // Lets the decoder task take every posted message, then moves the clock.
    void Settle() {
        // An empty queue only shows that a message was taken, not that it was dealt with, so the
        // threads must also come to rest.
        ASSERT_TRUE(WaitUntil("the decoder and play-control queues empty", [] {
            return SM_IsQueueEmptyByTaskid(DecoderPlay_GetTaskId()) == 1 &&
                   SM_IsQueueEmptyByTaskid(PlayControl_GetTaskId()) == 1;
        }));
        ASSERT_TRUE(ThreadsSettled("the posted messages"));
    }
    void Advance(uint64_t ms) {
        // Moving the clock before the tasks have taken their messages would start the quiet period
        // late, and the 10 ms would not be over when the test expects it.
        Settle();
        clock->advance(ms);
    }
    void PostWindowRequest(uint32_t cmd, const void *data, uint32_t len) {
        // The message is handled after this method has returned, so it carries a heap copy, which
        // is not freed here once posted. A request without data carries a null pointer.
        void *copy = len != 0 ? SM_Malloc(len) : nullptr;
        if (copy != nullptr) {
            std::memcpy(copy, data, len);
        }
        SM_TaskMsg msg{cmd, copy, len};
        ASSERT_EQ(1, SM_SendQueueByTaskid(PlayControl_GetTaskId(), &msg));
    }
    // The start has connected the video decoder to its renderer and run.
    bool Playing() {
        dshow::GraphView view = View();
        const dshow::FilterView *decoder = view.Find(CLSID_HEVCDecoder);
        const dshow::PinView *out = decoder != nullptr ? decoder->Pin("Out") : nullptr;
        return view.state == State_Running && out != nullptr && out->connected;
    }

    tavello::os::ScopedTestClock clock;
};

TEST_F(DecoderTasksTest, AStopFollowedQuicklyByAStartRunsOnlyTheStart) {
    // The clock stands still between the two posts, so the stop is still waiting when the start
    // arrives and replaces it.
    ASSERT_EQ(0, DecoderPlay_PostStop(&kHevcAc3Service));
    ASSERT_EQ(0, DecoderPlay_PostStart(&kHevcAc3Service));
    Advance(10);
    ASSERT_TRUE(WaitUntil("the decoder playing", [&] { return Playing(); }));
    EXPECT_EQ(1u, DebugLinesWith("Decoder Receive DECODER_START_PLAY"));
    EXPECT_EQ(0u, DebugLinesWith("Decoder Receive DECODER_STOP_PLAY"));
}

TEST_F(DecoderTasksTest, RequestsLessThanTenMillisecondsApartWaitForThePause) {
    // The posts come at 0, 5, 10, 15 and 20 ms. At 25 ms the last one is only 5 ms old, so nothing
    // has run yet; 5 ms later the pause is complete and one start runs for all five.
    for (int i = 0; i < 5; ++i) {
        ASSERT_EQ(0, DecoderPlay_PostStart(&kHevcAc3Service));
        Advance(5);
    }
    Settle();
    EXPECT_EQ(0u, DebugLinesWith("Decoder Receive"));
    Advance(5);
    ASSERT_TRUE(WaitUntil("one message taken by the decoder task",
                          [] { return DebugLinesWith("Decoder Receive") == 1; }));
    ASSERT_TRUE(WaitUntil("the decoder playing", [&] { return Playing(); }));
}

TEST_F(DecoderTasksTest, AShortDecoderMessageIsDroppedAndTheWaitingRequestKept) {
    ASSERT_EQ(0, DecoderPlay_PostStart(&kHevcAc3Service));
    // Ten bytes are too few for a service list. The message is dropped on arrival and does not
    // take the place of the waiting start, as a complete stop request would.
    SM_TaskMsg shortMsg{DECODER_STOP_PLAY, SM_Malloc(10), 10};
    ASSERT_EQ(1, SM_SendQueueByTaskid(DecoderPlay_GetTaskId(), &shortMsg));
    Advance(10);
    ASSERT_TRUE(WaitUntil("the decoder playing on", [&] { return Playing(); }));
    EXPECT_EQ(0u, DebugLinesWith("Decoder Receive DECODER_STOP_PLAY"));
}

TEST_F(DecoderTasksTest, WindowRequestsApplyOnePerQuietPeriodInOrder) {
    ASSERT_EQ(0, DecoderPlay_PostStart(&kHevcAc3Service));
    Advance(10);
    ASSERT_TRUE(WaitUntil("the decoder playing", [&] { return Playing(); }));
    Settle(); // the start ends by serving the (still empty) request FIFO
    OAHWND handle = 0x7000000001ull;
    RecordingSink sink(640, 360, handle);
    PostWindowRequest(DECODER_CHANGE_VIDEO_HWD, &handle, sizeof(handle));
    PostWindowRequest(DECODER_CHANGE_VIDEO_SIZE, &handle, sizeof(handle));
    PostWindowRequest(DECODER_CHANGE_VIDEO_SIZE, &handle, sizeof(handle));
    Settle();
    // Both queues are empty by now, but the clock has not moved, so the requests are held back and
    // the window has no owner yet.
    EXPECT_EQ(0u, View().window.owner);

    Advance(10);
    ASSERT_TRUE(WaitUntil("the video window owned by the sink's window",
                          [&] { return View().window.owner == handle; }));
    EXPECT_TRUE(
        WaitUntil("the video window 640 px wide", [&] { return View().window.width == 640; }));
    // Changing the sink before each further period gives every size request its own width: 800 can
    // only come from the second request and 1024 from the third.
    sink.Resize(800, 450);
    Advance(10);
    ASSERT_TRUE(
        WaitUntil("the video window 800 px wide", [&] { return View().window.width == 800; }));
    sink.Resize(1024, 576);
    Advance(10);
    ASSERT_TRUE(
        WaitUntil("the video window 1024 px wide", [&] { return View().window.width == 1024; }));
}

TEST_F(DecoderTasksTest, TheUserInterfaceResetAndAspectRatioRunOnTheDecoderTask) {
    ASSERT_EQ(0, DecoderPlay_PostStart(&kHevcAc3Service));
    Advance(10);
    ASSERT_TRUE(WaitUntil("the decoder playing", [&] { return Playing(); }));
    // Kept to show later that the reset built a new graph and did not just restart the old one.
    IGraphBuilder *before = graph->GraphBuilder();
    SetVideoAspectRatio(0);
    ASSERT_EQ(S_OK, graph->FilterGraphReset());
    Advance(10);
    auto letterbox = static_cast<LONG>(VMR9ARMode_LetterBox);
    ASSERT_TRUE(WaitUntil("the letterbox aspect mode after the reset",
                          [&] { return View().aspectMode == letterbox; }));
    // Two requests were queued and each quiet period serves one, so the clock has to move on a
    // second time.
    Advance(10);
    ASSERT_TRUE(WaitUntil("the decoder's play start after the graph reset",
                          [&] { return DebugLinesWith("DecoderPlayStart Success!") == 1; }));
    EXPECT_NE(before, graph->GraphBuilder());
    EXPECT_TRUE(Playing());
}

} // namespace
