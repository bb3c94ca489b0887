// The DirectShow-shaped layer: class factory, pin connection, allocator,
// streaming thread, graph manager (state order, clock, window forwarding,
// test switches, inspection) and the video sink registry.
#include "fake_filters.h"
#include "graph_inspection.h"
#include "wait_until.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <thread>

namespace {

using tavello::dshow::GraphView;
using tavello::dshow::InspectGraph;
using namespace tavello::test;

// Tests the COM-like filter graph layer with fake filters. Objects are made through the class
// factory, added to a graph, connected pin by pin by name and then run and stopped; the outcome is
// read from a GraphView snapshot and from the log that the fakes keep. The fakes, the class
// registry and the fault switches are shared by the whole process, so the fixture resets and
// registers before a test and clears the switches after it. The allocator and the video sinks are
// tested without a graph.
template <typename T> ComPtr<T> Create(REFCLSID clsid, REFIID iid) {
    ComPtr<T> object;
    CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, iid,
                     reinterpret_cast<void **>(object.ReleaseAndGetAddressOf()));
    return object;
}

ComPtr<IPin> PinOf(IBaseFilter *filter, const wchar_t *name) {
    ComPtr<IPin> pin;
    // The result code is dropped; a name that the filter does not know shows as an empty pointer.
    filter->FindPin(name, pin.ReleaseAndGetAddressOf());
    return pin;
}

class DshowTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The fakes are reset and registered before the graph is made, since Add can create just
        // those classes that are registered by then.
        ResetFakes();
        RegisterFakeFilters();
        graph = Create<IGraphBuilder>(CLSID_FilterGraph, IID_IGraphBuilder);
        ASSERT_TRUE(graph);
        control = graph.As<IMediaControl>(IID_IMediaControl);
        ASSERT_TRUE(control);
    }
    // The switches belong to no graph and would carry over into the next test.
    void TearDown() override {
        DS_ClearClassNotRegistered();
        DS_ClearGraphFaults();
    }

    ComPtr<IBaseFilter> Add(REFCLSID clsid) {
        auto filter = Create<IBaseFilter>(clsid, IID_IBaseFilter);
        EXPECT_TRUE(filter);
        EXPECT_EQ(S_OK, graph->AddFilter(filter.Get(), nullptr));
        return filter;
    }
    // The source comes from a function of its own because its sample count and size have to be
    // passed in, which creation by class id does not allow.
    ComPtr<IBaseFilter> AddSource(int samples, LONG bytes) {
        ComPtr<IBaseFilter> source;
        EXPECT_EQ(S_OK, CreateFakeSource(samples, bytes, source.ReleaseAndGetAddressOf()));
        EXPECT_EQ(S_OK, graph->AddFilter(source.Get(), L"source"));
        return source;
    }
    HRESULT Connect(IBaseFilter *from, const wchar_t *out, IBaseFilter *to, const wchar_t *in) {
        // The output pin comes first. The temporary pointers live until the end of the full
        // expression, so both pins stay valid during the call. A null media type leaves it to the
        // pins to agree on one.
        return graph->ConnectDirect(PinOf(from, out).Get(), PinOf(to, in).Get(), nullptr);
    }
    GraphView View() { return InspectGraph(graph.Get()); }

    ComPtr<IGraphBuilder> graph;
    ComPtr<IMediaControl> control;
};

TEST(ClassFactoryTest, CreatesRegisteredAndBuiltInClassesUnlessSwitchedOff) {
    RegisterFakeFilters();
    struct Case {
        const CLSID *clsid;
        bool switchedOff;
        HRESULT expected;
    } cases[] = {
        {&CLSID_VideoMixingRenderer9, false, S_OK},
        {&CLSID_VideoMixingRenderer9, true, REGDB_E_CLASSNOTREG},
        {&CLSID_FilterGraph, false, S_OK},
        {&CLSID_FilterGraph, true, REGDB_E_CLASSNOTREG},
        {&CLSID_CaptureGraphBuilder2, false, S_OK},
        {&CLSID_OstrinUsbTs, false, REGDB_E_CLASSNOTREG}, // never registered
    };
    for (const Case &c : cases) {
        // Called with false as well, so each row sets the state of its class itself.
        DS_SetClassNotRegistered(*c.clsid, c.switchedOff);
        ComPtr<IUnknown> object;
        EXPECT_EQ(c.expected,
                  CoCreateInstance(*c.clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown,
                                   reinterpret_cast<void **>(object.ReleaseAndGetAddressOf())))
            << tavello::dshow::GuidToString(*c.clsid);
        // A failed creation must also leave the pointer empty; Create relies on this to report
        // failure.
        EXPECT_EQ(c.expected == S_OK, static_cast<bool>(object));
        DS_ClearClassNotRegistered();
    }
    IUnknown *object = nullptr;
    EXPECT_EQ(CLASS_E_NOAGGREGATION,
              CoCreateInstance(CLSID_FilterGraph, reinterpret_cast<IUnknown *>(1),
                               CLSCTX_INPROC_SERVER, IID_IUnknown,
                               reinterpret_cast<void **>(&object)));
    EXPECT_EQ(S_OK, DS_UnregisterClass(CLSID_VideoMixingRenderer9));
    // The class is already gone, which is a success code and not an error. It stays unregistered
    // after this test, so the fixture registers the fakes again for each of its tests.
    EXPECT_EQ(S_FALSE, DS_UnregisterClass(CLSID_VideoMixingRenderer9));
}

TEST(ClassFactoryTest, ComEntryIsCountedPerThread) {
    EXPECT_EQ(S_OK, CoInitializeEx(nullptr, COINIT_MULTITHREADED));
    // S_FALSE means already initialised on this thread, yet the call still counts. It takes two
    // CoUninitialize calls to get back to zero, after which the next entry is a first one again
    // and gives S_OK.
    EXPECT_EQ(S_FALSE, CoInitializeEx(nullptr, COINIT_MULTITHREADED));
    CoUninitialize();
    CoUninitialize();
    EXPECT_EQ(S_OK, CoInitializeEx(nullptr, COINIT_MULTITHREADED));
    CoUninitialize();
}

TEST(GuidTest, TextFormRoundTrips) {
    EXPECT_EQ("{668EE184-FD2D-4C72-8E79-439A35B438DE}",
              tavello::dshow::GuidToString(CLSID_MCPushDemux));
    EXPECT_NE(CLSID_MCPushDemux, CLSID_HEVCDecoder);
}

TEST_F(DshowTest, ConnectsDirectlyWithAnAgreedTypeAndRefusesBadConnections) {
    auto source = AddSource(1, 188);
    auto demux = Add(CLSID_MCPushDemux);
    auto in = PinOf(demux.Get(), L"MPEG-2 TS Input");
    auto out = PinOf(source.Get(), L"Out");

    // The arguments are swapped on purpose: the input pin stands where the output belongs.
    EXPECT_EQ(VFW_E_INVALID_DIRECTION, graph->ConnectDirect(in.Get(), out.Get(), nullptr));
    ASSERT_EQ(S_OK, graph->ConnectDirect(out.Get(), in.Get(), nullptr));
    AM_MEDIA_TYPE mt{};
    ASSERT_EQ(S_OK, in->ConnectionMediaType(&mt));
    EXPECT_EQ(MEDIATYPE_Stream, mt.majortype);
    EXPECT_EQ(MEDIASUBTYPE_MPEG2_TRANSPORT, mt.subtype);
    EXPECT_EQ(0u, mt.cbFormat);
    // ConnectionMediaType fills a structure that the caller owns, so its contents have to be freed
    // here.
    FreeMediaType(mt);
    EXPECT_EQ(VFW_E_ALREADY_CONNECTED, graph->ConnectDirect(out.Get(), in.Get(), nullptr));

    // Created but not added to the graph, so connecting the decoder to it must fail although both
    // filters exist.
    auto outsider = Create<IBaseFilter>(CLSID_VideoMixingRenderer9, IID_IBaseFilter);
    auto decoder = Add(CLSID_HEVCDecoder);
    EXPECT_EQ(VFW_E_NOT_IN_GRAPH, Connect(decoder.Get(), L"Out", outsider.Get(), L"VMR Input0"));

    ASSERT_EQ(S_OK, control->Run());
    // Connections may change only while the graph is stopped; the same filter can be removed after
    // Stop.
    EXPECT_EQ(VFW_E_NOT_STOPPED, graph->Disconnect(in.Get()));
    ASSERT_EQ(S_OK, control->Stop());
    // Removing a filter breaks both sides of its connections.
    ASSERT_EQ(S_OK, graph->RemoveFilter(demux.Get()));
    ComPtr<IPin> peer;
    EXPECT_EQ(VFW_E_NOT_CONNECTED, out->ConnectedTo(peer.ReleaseAndGetAddressOf()));
    // The test's own pointer keeps the filter alive after its removal, so the second call passes a
    // valid filter that the graph no longer holds.
    EXPECT_EQ(VFW_E_NOT_FOUND, graph->RemoveFilter(demux.Get()));
}

TEST_F(DshowTest, FaultSwitchesFailConnectionsAndRemovalsByClass) {
    auto source = AddSource(1, 188);
    auto demux = Add(CLSID_MCPushDemux);
    // The switch must take effect whichever end of the connection has the class. It is cleared
    // after each side, so the second round tests the demultiplexer alone.
    for (const CLSID *side : {&CLSID_FakeSource, &CLSID_MCPushDemux}) {
        DS_SetConnectFailure(*side, true);
        EXPECT_EQ(VFW_E_CANNOT_CONNECT,
                  Connect(source.Get(), L"Out", demux.Get(), L"MPEG-2 TS Input"));
        DS_ClearGraphFaults();
    }
    EXPECT_EQ(S_OK, Connect(source.Get(), L"Out", demux.Get(), L"MPEG-2 TS Input"));
    DS_SetRemoveFailure(CLSID_MCPushDemux, true);
    EXPECT_EQ(E_FAIL, graph->RemoveFilter(demux.Get()));
    // The refused removal leaves both the source and the demultiplexer in the graph.
    EXPECT_EQ(2u, View().filters.size());
}

TEST_F(DshowTest, SourceStreamsWhileRunningAndEachPinCountsItsSamples) {
    auto source = AddSource(5, 188);
    auto demux = Add(CLSID_MCPushDemux);
    ASSERT_EQ(S_OK, Connect(source.Get(), L"Out", demux.Get(), L"MPEG-2 TS Input"));
    // The source sends its five samples anew in each run while the counters go on, so the wait is
    // for 5 in the first run and 10 in the second.
    for (int run = 1; run <= 2; ++run) {
        ASSERT_EQ(S_OK, control->Run());
        // Samples are delivered while the test goes on, so it waits for the last one; an immediate
        // Stop could cut the run short.
        ASSERT_TRUE(tavello::test::WaitUntil(
            "the demultiplexer's input to receive every sample of the run",
            [&] { return View().Samples(CLSID_MCPushDemux, "MPEG-2 TS Input") == 5u * run; },
            std::chrono::seconds(5)));
        ASSERT_EQ(S_OK, control->Stop());
    }
    GraphView view = View();
    EXPECT_EQ(10u, view.Samples(CLSID_FakeSource, "Out"));
    // The streaming thread writes to the same log, hence the lock before reading it.
    std::lock_guard<std::mutex> lock(FakeMutex());
    EXPECT_EQ(10u, FakeLog().demuxSamples);
    // Ten samples of 188 bytes make 1880.
    EXPECT_EQ(10u * 188, FakeLog().demuxBytes);
}

TEST_F(DshowTest, StateChangesReachDownstreamFiltersFirst) {
    // Set before the first run, since that is when the fake demultiplexer takes up its output
    // pins.
    FakeDemux().pinNames = {"HEVC PID 500 in Program 1)"};
    auto source = AddSource(0, 188);
    auto demux = Add(CLSID_MCPushDemux);
    auto decoder = Add(CLSID_HEVCDecoder);
    auto renderer = Add(CLSID_VideoMixingRenderer9);
    ASSERT_EQ(S_OK, Connect(source.Get(), L"Out", demux.Get(), L"MPEG-2 TS Input"));
    ASSERT_EQ(S_OK, control->Run()); // the demux offers its pins once running
    // The run served to bring out the pins; the graph has to be stopped again before they can be
    // connected.
    ASSERT_EQ(S_OK, control->Stop());
    ASSERT_EQ(S_OK, Connect(demux.Get(), L"HEVC PID 500 in Program 1)", decoder.Get(), L"In"));
    ASSERT_EQ(S_OK, Connect(decoder.Get(), L"Out", renderer.Get(), L"VMR Input0"));
    ASSERT_EQ(S_OK, control->Run());
    EXPECT_EQ(State_Running, View().filters.back().state);
    // The first Stop has left its entries in the log as well; only the order of the second one is
    // to be compared.
    FakeLog().stopOrder.clear();
    ASSERT_EQ(S_OK, control->Stop());
    // The expected order runs from the renderer back to the demultiplexer, against the flow of the
    // data.
    std::vector<std::string> expected{"video renderer", "decoder", "demux"};
    EXPECT_EQ(expected, FakeLog().stopOrder);
    // Two stops from running; stopping a stopped graph is none.
    ASSERT_EQ(S_OK, control->Stop());
    EXPECT_EQ(2u, View().stops);
}

TEST_F(DshowTest, OwnClockServesUntilTheSyncSourceFilterIsConnected) {
    auto decoder = Add(CLSID_DDPAudioDecoder);
    auto audio = Add(CLSID_DSoundRender);
    auto clock = audio.As<IReferenceClock>(IID_IReferenceClock);
    // The clock is set while its filter has no connection yet, and the first run therefore still
    // uses the graph's own clock.
    graph.As<IMediaFilter>(IID_IMediaFilter)->SetSyncSource(clock.Get());
    ASSERT_EQ(S_OK, control->Run());
    EXPECT_TRUE(View().ownClock);
    ASSERT_EQ(S_OK, control->Stop());
    ASSERT_EQ(S_OK, Connect(decoder.Get(), L"Out", audio.Get(), L"Audio Input pin (rendered)"));
    ASSERT_EQ(S_OK, control->Run());
    EXPECT_FALSE(View().ownClock);
    ComPtr<IReferenceClock> used;
    // The change of clock must reach the other filters too, so the decoder is asked which one it
    // was given.
    decoder->GetSyncSource(used.ReleaseAndGetAddressOf());
    EXPECT_EQ(clock.Get(), used.Get());
    ASSERT_EQ(S_OK, control->Stop());
}

TEST_F(DshowTest, VideoWindowGoesToTheRendererAndTheViewShowsIt) {
    auto window = graph.As<IVideoWindow>(IID_IVideoWindow);
    ASSERT_TRUE(window);
    // The graph forwards window calls to its renderer, and without one there is nothing to take
    // them.
    EXPECT_EQ(E_NOINTERFACE, window->put_Owner(42));
    EXPECT_FALSE(View().window.present);
    auto renderer = Add(CLSID_VideoMixingRenderer9);
    EXPECT_EQ(S_OK, window->put_Owner(42));
    EXPECT_EQ(S_OK, window->put_Visible(OATRUE));
    EXPECT_EQ(S_OK, window->SetWindowPosition(0, 0, 640, 360));
    renderer.As<IVMRAspectRatioControl9>(IID_IVMRAspectRatioControl9)
        ->SetAspectRatioMode(VMR9ARMode_LetterBox);
    GraphView view = View();
    EXPECT_TRUE(view.window.present);
    // 42 is a mere number here: the owner has to come back unchanged, no window stands behind it.
    EXPECT_EQ(42u, view.window.owner);
    EXPECT_EQ(OATRUE, view.window.visible);
    EXPECT_EQ(640, view.window.width);
    EXPECT_EQ(static_cast<LONG>(VMR9ARMode_LetterBox), view.aspectMode);
}

TEST_F(DshowTest, EventsOfFiltersAreRecorded) {
    auto source = AddSource(2, 188);
    auto demux = Add(CLSID_MCPushDemux);
    ASSERT_EQ(S_OK, Connect(source.Get(), L"Out", demux.Get(), L"MPEG-2 TS Input"));
    auto sink = graph.As<IMediaEventSink>(IID_IMediaEventSink);
    sink->Notify(EC_ERRORABORT, E_FAIL, 0);
    GraphView view = View();
    ASSERT_EQ(1u, view.events.size());
    EXPECT_EQ(EC_ERRORABORT, view.events[0].code);
    // Only the fixture's graph may be alive; one left over from an earlier test in this process
    // would make the count larger.
    EXPECT_EQ(1u, tavello::dshow::LiveGraphs().size());
}

TEST(AllocatorTest, GrantsWhatWasAskedAndWakesWaitersOnDecommit) {
    ComPtr<IMemAllocator> allocator;
    ASSERT_EQ(S_OK, CMemAllocator::Create(allocator.ReleaseAndGetAddressOf()));
    // Two buffers of 1000 bytes, aligned to 16, with no prefix.
    ALLOCATOR_PROPERTIES request{2, 1000, 16, 0};
    ALLOCATOR_PROPERTIES actual{};
    ASSERT_EQ(S_OK, allocator->SetProperties(&request, &actual));
    EXPECT_EQ(2, actual.cBuffers);
    EXPECT_EQ(1000, actual.cbBuffer);
    IMediaSample *sample = nullptr;
    // Buffers are handed out only between Commit and Decommit. After Commit the properties are
    // fixed, as the next check shows.
    EXPECT_EQ(VFW_E_NOT_COMMITTED, allocator->GetBuffer(&sample, nullptr, nullptr, 0));
    ASSERT_EQ(S_OK, allocator->Commit());
    EXPECT_EQ(VFW_E_ALREADY_COMMITTED, allocator->SetProperties(&request, &actual));

    ComPtr<IMediaSample> first, second;
    ASSERT_EQ(S_OK, allocator->GetBuffer(first.ReleaseAndGetAddressOf(), nullptr, nullptr, 0));
    ASSERT_EQ(S_OK, allocator->GetBuffer(second.ReleaseAndGetAddressOf(), nullptr, nullptr, 0));
    EXPECT_EQ(1000, first->GetSize());
    // One byte more than the buffer holds.
    EXPECT_EQ(VFW_E_BUFFER_OVERFLOW, first->SetActualDataLength(1001));
    // Both buffers are out. The flag turns the wait into an immediate timeout; without it this
    // call would block the test.
    EXPECT_EQ(VFW_E_TIMEOUT, allocator->GetBuffer(&sample, nullptr, nullptr, AM_GBF_NOWAIT));

    // A released sample is free again, its flags cleared.
    first->SetDiscontinuity(TRUE);
    first.Reset();
    ASSERT_EQ(S_OK, allocator->GetBuffer(first.ReleaseAndGetAddressOf(), nullptr, nullptr, 0));
    EXPECT_EQ(S_FALSE, first->IsDiscontinuity());

    // Both samples are held again, so this call has to wait, and does so on another thread because
    // only Decommit will end it.
    auto waiter = std::async(std::launch::async, [&] {
        IMediaSample *third = nullptr;
        return allocator->GetBuffer(&third, nullptr, nullptr, 0);
    });
    // The timeout is the expected result: the call must still be waiting after 20 ms.
    EXPECT_EQ(std::future_status::timeout, waiter.wait_for(std::chrono::milliseconds(20)));
    allocator->Decommit();
    EXPECT_EQ(VFW_E_NOT_COMMITTED, waiter.get());
}

// Reports a fixed client size and keeps the width of the last frame, which is enough to tell
// whether a frame arrived.
class RecordingSink : public tavello::dshow::VideoSink {
public:
    void ClientSize(int *width, int *height) override {
        *width = 800;
        *height = 450;
    }
    void Present(const tavello::dshow::VideoFrame &frame) override { lastWidth = frame.width; }
    int lastWidth = 0;
};

TEST(VideoSinkTest, FramesReachTheSinkOfTheirWindowOnly) {
    RecordingSink sink;
    tavello::dshow::RegisterVideoSink(7, &sink);
    int width = 0;
    int height = 0;
    EXPECT_TRUE(tavello::dshow::VideoSinkClientSize(7, &width, &height));
    EXPECT_EQ(800, width);
    uint8_t pixels[4] = {};
    tavello::dshow::VideoFrame frame{pixels, 1, 1, 4, 0};
    // No sink is registered for window 8, so the frame is refused and does not go to the sink of
    // window 7.
    EXPECT_FALSE(tavello::dshow::PresentVideoFrame(8, frame));
    EXPECT_TRUE(tavello::dshow::PresentVideoFrame(7, frame));
    EXPECT_EQ(1, sink.lastWidth);
    // The registry was given a pointer to a local object, so the entry has to go before the sink
    // does.
    tavello::dshow::UnregisterVideoSink(7);
    EXPECT_FALSE(tavello::dshow::PresentVideoFrame(7, frame));
    EXPECT_FALSE(tavello::dshow::VideoSinkClientSize(7, &width, &height));
    // A failed query sets the width to 0 and does not leave the 800 of the earlier call in place.
    EXPECT_EQ(0, width);
}

} // namespace
