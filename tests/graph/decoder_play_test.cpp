// Decoder start, stop, update and graph reset on the fake-filter graph.
#include "graph_fixture.h"
#include "osal.h"
#include "stick/link/analysis.h"
#include "test_clock.h"
#include "trace_capture.h"

#include "runtime/sm_trace.h"

#include <cstring>
#include <functional>
#include <future>
#include <mutex>
#include <pthread.h>
#include <thread>

namespace {

using namespace tavello::test;
namespace dshow = tavello::dshow;

// Plays service lists on a graph of fake filters and checks which decoders are inserted, what
// their pins connect to and what remains after a stop, an update, a reset or a failure. Start,
// Stop and Update work on the graph directly. Resets and window requests take a longer way: they
// are queued in a FIFO, popped into a Request slot and only then carried out by
// ProcessPlayControlFifoData. The state of the fakes is shared between threads, so tests hold
// FakeMutex while they touch FakeDemux or FakeLog.
const EsList kService = MakeList(3410, {{500, 0x24}, {501, 0x06}, {502, 0x06}});
// The same streams with the audio entries swapped. The first audio entry is the one played, so
// kService plays PID 501 and this list PID 502.
const EsList kServiceAudioB = MakeList(3410, {{500, 0x24}, {502, 0x06}, {501, 0x06}});

// Offers the pins of several programs from the beginning, so that a test can change service
// without changing what the demultiplexer has to offer.
class DecoderPlayTest : public GraphFixture {
protected:
    void SetUp() override {
        GraphFixture::SetUp();
        // Programs 3410, 20 and 30 have pins here. Program 3410 has two AC3 pins, for the audio
        // change, and program 40 has none, which one test relies on.
        OfferPins({PinName("HEVC", 500, 3410), PinName("AC3", 501, 3410), PinName("AC3", 502, 3410),
                   PinName("H264", 600, 20), PinName("Audio", 601, 20), PinName("AAC1", 602, 20),
                   PinName("AC3", 603, 20), PinName("Video", 700, 30), PinName("Data", 701, 30)});
        ASSERT_EQ(S_OK, Build());
    }

    // The filter on the other side of the named pin of the first filter of
    // clsid ("" when not connected).
    std::string PeerOf(REFCLSID clsid, const std::string &pin) {
        // The view has to stay alive to the end of the method, because filter and found point into
        // it.
        dshow::GraphView view = View();
        const dshow::FilterView *filter = view.Find(clsid);
        const dshow::PinView *found = filter != nullptr ? filter->Pin(pin) : nullptr;
        return found != nullptr && found->connected ? found->peerPin : "";
    }
    // Returns null when the graph has no such filter. Tests compare the pointer before and after a
    // step to see whether the same filter is still in place.
    IBaseFilter *FilterOf(REFCLSID clsid) {
        dshow::GraphView view = View();
        const dshow::FilterView *filter = view.Find(clsid);
        return filter != nullptr ? filter->filter : nullptr;
    }
};

TEST_F(DecoderPlayTest, StartConnectsDecodersToRenderersAndRuns) {
    ASSERT_EQ(S_OK, Start(kService));
    dshow::GraphView view = View();
    EXPECT_EQ(State_Running, view.state);
    EXPECT_EQ("In", PeerOf(CLSID_MCPushDemux, PinName("HEVC", 500, 3410)));
    EXPECT_EQ("In", PeerOf(CLSID_MCPushDemux, PinName("AC3", 501, 3410)));
    // Only one audio stream is decoded at a time; the pin of the second one stays unconnected.
    EXPECT_EQ("", PeerOf(CLSID_MCPushDemux, PinName("AC3", 502, 3410)));
    EXPECT_EQ("VMR Input0", PeerOf(CLSID_HEVCDecoder, "Out"));
    EXPECT_EQ("Audio Input pin (rendered)", PeerOf(CLSID_DDPAudioDecoder, "Out"));
    EXPECT_FALSE(view.ownClock); // the audio renderer's clock
    // Compares the whole structure byte by byte, so entries beyond those in use have to match as
    // well.
    EXPECT_EQ(0, std::memcmp(&kService, &graph->LastStartedList(), sizeof(EsList)));
    EXPECT_EQ(0, Notifications());
}

TEST_F(DecoderPlayTest, EachListGetsTheDecoderItsStreamTypesCallFor) {
    // One row per combination. Types 0x03 and 0x11 share the MPEG audio decoder, 0x06 gets the DDP
    // decoder and 0x02 the MPEG-2 video decoder; 0x1B and 0x05 have none, and the graph must run
    // without them.
    struct Case {
        EsList list;
        const CLSID *video; // null: video hidden, no decoder
        const CLSID *audio;
        const char *audioPin;
        const char *logged;
    } cases[] = {
        {MakeList(20, {{600, 0x1B}, {601, 0x03}}), nullptr, &CLSID_MPEGAudioDecoder, "Audio",
         "no decoder for stream type 0x1B, PID 600: video hidden"},
        {MakeList(20, {{600, 0x1B}, {602, 0x11}}), nullptr, &CLSID_MPEGAudioDecoder, "AAC1", ""},
        {MakeList(20, {{600, 0x1B}, {603, 0x06}}), nullptr, &CLSID_DDPAudioDecoder, "AC3", ""},
        {MakeList(30, {{700, 0x02}, {701, 0x05}}), &CLSID_MPEG2VideoDecoder, nullptr, "",
         "no decoder for stream type 0x05, PID 701: no sound"},
    };
    for (const Case &c : cases) {
        ASSERT_EQ(S_OK, Start(c.list));
        dshow::GraphView view = View();
        EXPECT_EQ(State_Running, view.state);
        EXPECT_EQ(0u, view.Count(CLSID_HEVCDecoder));
        EXPECT_EQ(c.video != nullptr ? 1u : 0u, view.Count(CLSID_MPEG2VideoDecoder));
        if (c.audio != nullptr) {
            ASSERT_EQ(1u, view.Count(*c.audio));
            // The audio stream is the second entry of each list. The rows with an audio decoder
            // all belong to program 20, hence the fixed program number in the pin name.
            uint32_t pid = c.list.entries[1].pid;
            EXPECT_EQ("In", PeerOf(CLSID_MCPushDemux, PinName(c.audioPin, pid, 20)));
            EXPECT_EQ("Audio Input pin (rendered)", PeerOf(*c.audio, "Out"));
        }
        EXPECT_TRUE(DebugLinesWith(c.logged)) << c.logged;
        // Takes the decoders out again, so that the counts of the next row start from zero.
        ASSERT_EQ(S_OK, Stop());
    }
}

TEST_F(DecoderPlayTest, AFailedHevcRemovalLeavesTheOtherDecodersInTheGraph) {
    ASSERT_EQ(S_OK, Start(kService));
    DS_SetRemoveFailure(CLSID_HEVCDecoder, true);
    // The stop ends at the first removal that fails. The video decoder's turn comes before the
    // audio decoder's, so both are still there, although the graph itself has stopped.
    EXPECT_EQ(E_FAIL, Stop());
    dshow::GraphView view = View();
    EXPECT_EQ(State_Stopped, view.state);
    EXPECT_EQ(1u, view.Count(CLSID_HEVCDecoder));
    EXPECT_EQ(1u, view.Count(CLSID_DDPAudioDecoder));
    EXPECT_TRUE(DebugLinesWith(
        "Failed to remove the HEVC Decoder filter to the filter graph!hr=0x80004005"));
}

TEST_F(DecoderPlayTest, TheSameServiceAgainNeedsNoReconnectionButANewOneDoes) {
    ASSERT_EQ(S_OK, Start(kService));
    EXPECT_EQ(1, DemuxConnections());
    ASSERT_EQ(S_OK, Stop());
    ASSERT_EQ(S_OK, Start(kService));
    // The pins found at the first start outlive the stop, so the count stays at 1.
    EXPECT_EQ(1, DemuxConnections());
    ASSERT_EQ(S_OK, Start(MakeList(20, {{600, 0x1B}, {601, 0x03}})));
    EXPECT_EQ(1, DemuxConnections()) << "its pins were enumerated with the first service";
    // No pins of program 40 are ever offered: ten reconnections, then failure.
    EXPECT_EQ(E_FAIL, Start(MakeList(40, {{800, 0x24}})));
    // One connection from the first start and ten attempts for program 40 make 11.
    EXPECT_EQ(11, DemuxConnections());
}

TEST_F(DecoderPlayTest, DiscoveryGivesUpAfterTenAttemptsWhenParsingNeverEnds) {
    {
        // The block ends before the start does its work on another thread, so the lock is not held
        // while the fake demultiplexer is in use.
        std::lock_guard<std::mutex> lock(FakeMutex());
        FakeDemux().neverParses = true;
    }
    tavello::os::ScopedTestClock clock;
    // The start sleeps on the test clock, which only this thread moves. Called directly, it would
    // wait for ever; here the loop advances 100 ms at a time until it returns.
    auto start = std::async(std::launch::async, [&] { return Start(kService); });
    while (start.wait_for(std::chrono::milliseconds(1)) != std::future_status::ready) {
        clock->advance(100);
    }
    EXPECT_EQ(E_FAIL, start.get());
    EXPECT_EQ(10, DemuxConnections());
    EXPECT_EQ(State_Stopped, View().state);
    EXPECT_TRUE(DebugLinesWith("Failed to GetMCPushDemuxOutPin!"));
}

TEST_F(DecoderPlayTest, AStopRequestEndsTheDiscoveryAtTheNextCheck) {
    {
        std::lock_guard<std::mutex> lock(FakeMutex());
        FakeDemux().neverParses = true;
    }
    tavello::os::ScopedTestClock clock;
    auto start = std::async(std::launch::async, [&] { return Start(kService); });
    // Once a thread sleeps on the clock, the discovery is under way, so the stop request meets a
    // running search and not one that has yet to begin.
    ASSERT_TRUE(clock->waitForSleepers(1));
    EsList stopList = kService;
    ANALYSIS_OnDecoderStop(4, 21, nullptr, &stopList, sizeof(stopList));
    while (start.wait_for(std::chrono::milliseconds(1)) != std::future_status::ready) {
        clock->advance(100);
    }
    EXPECT_EQ(E_FAIL, start.get());
    // A search left to itself makes ten connections; the stop request ends it during the first.
    EXPECT_EQ(1, DemuxConnections());
    ANALYSIS_OnDecoderStart(4, 20, nullptr, &stopList, sizeof(stopList));
}

TEST_F(DecoderPlayTest, UpdateToAnotherAudioPidExchangesOnlyTheAudioDecoder) {
    ASSERT_EQ(S_OK, Start(kService));
    IBaseFilter *video = FilterOf(CLSID_HEVCDecoder);
    IBaseFilter *audio = FilterOf(CLSID_DDPAudioDecoder);
    ASSERT_EQ(S_OK, Update(kServiceAudioB));
    EXPECT_EQ(State_Running, View().state);
    EXPECT_EQ(video, FilterOf(CLSID_HEVCDecoder));
    // Both lists need the same class of audio decoder, so only the changed pointer shows that the
    // filter was exchanged. The count below shows that the old one is gone.
    EXPECT_NE(audio, FilterOf(CLSID_DDPAudioDecoder));
    EXPECT_EQ(1u, View().Count(CLSID_DDPAudioDecoder));
    EXPECT_EQ("VMR Input0", PeerOf(CLSID_HEVCDecoder, "Out"));
    EXPECT_EQ("", PeerOf(CLSID_MCPushDemux, PinName("AC3", 501, 3410)));
    EXPECT_EQ("In", PeerOf(CLSID_MCPushDemux, PinName("AC3", 502, 3410)));
    EXPECT_EQ("Audio Input pin (rendered)", PeerOf(CLSID_DDPAudioDecoder, "Out"));
    // A later reset starts the full new list.
    EXPECT_EQ(0, std::memcmp(&kServiceAudioB, &graph->CurrentList(), sizeof(EsList)));
}

TEST_F(DecoderPlayTest, UpdateWithTheSameListOnlyStopsAndRunsTheGraph) {
    ASSERT_EQ(S_OK, Start(kService));
    IBaseFilter *video = FilterOf(CLSID_HEVCDecoder);
    IBaseFilter *audio = FilterOf(CLSID_DDPAudioDecoder);
    {
        std::lock_guard<std::mutex> lock(FakeMutex());
        // Forgets stops recorded so far, so that an entry found at the end can only come from the
        // update.
        FakeLog().stopOrder.clear();
    }
    ASSERT_EQ(S_OK, Update(kService));
    EXPECT_EQ(State_Running, View().state);
    EXPECT_EQ(video, FilterOf(CLSID_HEVCDecoder));
    EXPECT_EQ(audio, FilterOf(CLSID_DDPAudioDecoder));
    std::lock_guard<std::mutex> lock(FakeMutex());
    EXPECT_FALSE(FakeLog().stopOrder.empty());
}

TEST_F(DecoderPlayTest, ResetRebuildsTheGraphAndPlaysTheLastListAgain) {
    ASSERT_EQ(S_OK, Start(kService));
    IGraphBuilder *before = graph->GraphBuilder();
    // This only queues a request. The old graph stays until ProcessPlayControlFifoData carries the
    // request out.
    ASSERT_EQ(S_OK, graph->FilterGraphReset());
    Request request;
    ASSERT_EQ(1, graph->PopPlayControlDataFromFifo(request.slot()));
    ASSERT_EQ(S_OK, graph->ProcessPlayControlFifoData(request.slot()));
    EXPECT_NE(before, graph->GraphBuilder());
    EXPECT_EQ(State_Running, View().state);
    EXPECT_EQ("VMR Input0", PeerOf(CLSID_HEVCDecoder, "Out"));
    EXPECT_EQ("Audio Input pin (rendered)", PeerOf(CLSID_DDPAudioDecoder, "Out"));
}

// Each reset restarts the decoders, and each start serves the next queued
// request: a queue of resets is served one after the other, on a stack that
// does not grow with the queue (here one of 128 KB, which a start within a
// start within a start... would overflow).
TEST_F(DecoderPlayTest, QueuedResetsAreServedOneAfterTheOther) {
    constexpr int kResets = 200;
    for (int i = 0; i < kResets; ++i) {
        ASSERT_EQ(S_OK, graph->FilterGraphReset());
    }
    // Starts as a failure, so the check below cannot pass unless the thread really ran the start.
    HRESULT hr = E_FAIL;
    // The thread gets the address of this local object, which is valid because the test joins the
    // thread before it returns.
    std::function<void()> start = [&] { hr = Start(kService); };
    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    pthread_attr_setstacksize(&attributes, 128 * 1024);
    pthread_t thread;
    ASSERT_EQ(0, pthread_create(
                     &thread, &attributes,
                     [](void *work) -> void * {
                         (*static_cast<std::function<void()> *>(work))();
                         return nullptr;
                     },
                     &start));
    pthread_join(thread, nullptr);
    pthread_attr_destroy(&attributes);
    EXPECT_EQ(S_OK, hr);
    Request left;
    // A single start has served all 200 resets: nothing is left to pop.
    EXPECT_EQ(0, graph->PopPlayControlDataFromFifo(left.slot()));
    EXPECT_EQ(State_Running, View().state);
}

TEST_F(DecoderPlayTest, AVideoDecoderThatCannotConnectNotifiesOncePerStartRequest) {
    // Lets connections to the video renderer fail, so the start gets as far as inserting the
    // decoder and then has to give up.
    DS_SetConnectFailure(CLSID_VideoMixingRenderer9, true);
    EXPECT_EQ(VFW_E_CANNOT_CONNECT, Start(kService));
    EXPECT_EQ(1, Notifications());
    EXPECT_EQ(State_Stopped, View().state);
    // The user interface answers with a reset; its restart fails the same
    // way and is only logged.
    graph->FilterGraphReset();
    Request request;
    ASSERT_EQ(1, graph->PopPlayControlDataFromFifo(request.slot()));
    EXPECT_TRUE(FAILED(graph->ProcessPlayControlFifoData(request.slot())));
    EXPECT_EQ(1, Notifications());
    // A new start request may notify again; the renderer it failed with
    // is added again.
    EXPECT_EQ(VFW_E_CANNOT_CONNECT, Start(kService));
    EXPECT_EQ(2, Notifications());
    DS_ClearGraphFaults();
    // With the fault gone a plain start succeeds; the failed attempts left nothing behind that
    // needs a reset first.
    EXPECT_EQ(S_OK, Start(kService));
    EXPECT_EQ("VMR Input0", PeerOf(CLSID_HEVCDecoder, "Out"));
}

TEST_F(DecoderPlayTest, WindowRequestsDriveTheRendererWindow) {
    // The value needs more than 32 bits, so a handle cut to 32 bits on its way would not compare
    // equal.
    OAHWND handle = 0x1234567890ull;
    RecordingSink sink(640, 360, handle);
    ASSERT_EQ(S_OK, Start(kService));
    Request window;
    // Sends one request the whole way through the FIFO and returns its result. The FIFO must be
    // empty beforehand, because the pop takes the oldest request and not necessarily this one.
    auto apply = [&](uint32_t cmd, const void *data, uint32_t len) {
        SM_TaskMsg msg{cmd, const_cast<void *>(data), len};
        graph->CachePlayControlDataToFifo(&msg);
        EXPECT_EQ(1, graph->PopPlayControlDataFromFifo(window.slot()));
        return graph->ProcessPlayControlFifoData(window.slot());
    };
    EXPECT_EQ(S_OK, apply(DECODER_CHANGE_VIDEO_HWD, &handle, sizeof(handle)));
    dshow::WindowView view = View().window;
    EXPECT_EQ(handle, view.owner);
    EXPECT_EQ(640, view.width);
    EXPECT_EQ(WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, view.style);
    EXPECT_EQ(handle, view.messageDrain);

    // A shorter handle, a zero handle and the same handle change nothing.
    OAHWND zero = 0;
    uint32_t shortHandle = 0x42;
    // The sink grows before the three requests that must have no effect. If one of them placed the
    // window again, the width would become 800; it has to stay 640 until
    // DECODER_CHANGE_VIDEO_SIZE.
    sink.Resize(800, 450);
    EXPECT_EQ(S_OK, apply(DECODER_CHANGE_VIDEO_HWD, &shortHandle, sizeof(shortHandle)));
    EXPECT_EQ(S_OK, apply(DECODER_CHANGE_VIDEO_HWD, &zero, sizeof(zero)));
    EXPECT_EQ(S_OK, apply(DECODER_CHANGE_VIDEO_HWD, &handle, sizeof(handle)));
    EXPECT_EQ(handle, View().window.owner);
    EXPECT_EQ(640, View().window.width);
    EXPECT_EQ(S_OK, apply(DECODER_CHANGE_VIDEO_SIZE, &handle, sizeof(handle)));
    EXPECT_EQ(800, View().window.width);

    EXPECT_EQ(S_OK, apply(DECODER_HIDE_VIDEO_WND, nullptr, 0));
    EXPECT_EQ(OAFALSE, View().window.visible);
    EXPECT_EQ(S_OK, apply(DECODER_SHOW_VIDEO_WND, nullptr, 0));
    EXPECT_EQ(OATRUE, View().window.visible);

    // A value of 1 stretches the picture to the window (VMR9ARMode_None), and 0 keeps its
    // proportions with bars.
    int32_t stretch = 1;
    EXPECT_EQ(S_OK, apply(DECODER_SET_ASPECT_RATIO, &stretch, sizeof(stretch)));
    EXPECT_EQ(static_cast<LONG>(VMR9ARMode_None), View().aspectMode);
    int32_t letterbox = 0;
    EXPECT_EQ(S_OK, apply(DECODER_SET_ASPECT_RATIO, &letterbox, sizeof(letterbox)));
    EXPECT_EQ(static_cast<LONG>(VMR9ARMode_LetterBox), View().aspectMode);
    tavello::dshow::UnregisterVideoSink(handle);
}

// The user interface hands its window over before any renderer is
// connected: a normal start, traced below the error level, and the window
// goes to the renderer at the start.
TEST_F(DecoderPlayTest, AWindowBeforeTheFirstStartIsNoErrorAndReachesTheRenderer) {
    OAHWND handle = 0x1234567890ull;
    RecordingSink sink(640, 360, handle);
    TraceCapture trace;
    // At level 4 error lines are still captured, so the missing text below means that no error was
    // traced, not that tracing was off.
    sm_trace_set_level(TRACE_MOD_GRAPH, 4);
    SM_TaskMsg msg{DECODER_CHANGE_VIDEO_HWD, &handle, sizeof(handle)};
    graph->CachePlayControlDataToFifo(&msg);
    Request window;
    ASSERT_EQ(1, graph->PopPlayControlDataFromFifo(window.slot()));
    // There is no renderer window to set yet, but the request succeeds and the handle is kept for
    // the start that follows.
    EXPECT_EQ(S_OK, graph->ProcessPlayControlFifoData(window.slot()));
    EXPECT_FALSE(trace.contains("SetDisplayWindowHWND Failed"));
    ASSERT_EQ(S_OK, Start(kService));
    EXPECT_EQ(handle, View().window.owner);
    tavello::dshow::UnregisterVideoSink(handle);
}

TEST_F(DecoderPlayTest, TheFifoKeepsTheNewest999AndRefusesOversizedData) {
    for (uint32_t i = 0; i < 1000; ++i) {
        // The command doubles as a serial number: the loop queues 100 to 1099, one request more
        // than the FIFO holds.
        SM_TaskMsg msg{100 + i, &i, sizeof(i)};
        EXPECT_EQ(1, graph->CachePlayControlDataToFifo(&msg));
    }
    std::vector<uint8_t> big(PLAY_REQUEST_MAX_DATA + 1);
    SM_TaskMsg oversized{DECODER_CHANGE_VIDEO_HWD, big.data(), static_cast<uint32_t>(big.size())};
    // Data over the limit is refused with 0 and pushes nothing out; the oldest request is still
    // 101 afterwards.
    EXPECT_EQ(0, graph->CachePlayControlDataToFifo(&oversized));
    Request slot;
    std::vector<uint32_t> taken;
    while (graph->PopPlayControlDataFromFifo(slot.slot()) == 1) {
        taken.push_back(slot.slot()->cmd);
    }
    ASSERT_EQ(999u, taken.size());
    // Request 100 made room for 1099. Its loss was not reported, since every call in the loop
    // returned 1.
    EXPECT_EQ(101u, taken.front());
    EXPECT_EQ(1099u, taken.back());
}

} // namespace
