/*
 * Plays captures through filter graphs built by FilterRig, from the capture source through the
 * demultiplexer to decoders and renderers. A typical test first runs the graph so that the
 * demultiplexer finds its streams, stops it, connects the new pins and runs it again. Pictures and
 * samples arrive on streaming threads, so the tests wait for them with WaitUntil. Tests that need
 * a capture skip when it is absent.
 */
#include "fake_filters.h"
#include "filter_rig.h"
#include "graph_inspection.h"
#include "pin_walk.h"
#include "recording_sink.h"
#include "ts_fixture.h"
#include "ts_loop_file.h"
#include "vendor_filters.h"
#include "video_renderer.h"
#include "wait_until.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <mutex>
#include <vector>

namespace tavello::test {
namespace {

using namespace std::chrono_literals;

// Ties a RecordingSink to a renderer: both are given this handle, while kWindow + 1 has no sink.
constexpr OAHWND kWindow = 0x5150;

class FilterGraphTest : public ::testing::Test {
protected:
    // The filters are created by class ID through CoCreateInstance, so they are registered first.
    void SetUp() override { DS_RegisterVendorFilters(); }

    // The rig, or a skip when the capture is absent.
    std::unique_ptr<FilterRig> RigFor(const char *capture, int loops = 1) {
        std::string path = CapturePath(capture);
        if (path.empty()) {
            return nullptr;
        }
        auto rig = std::make_unique<FilterRig>(path, loops);
        EXPECT_TRUE(rig->Ready());
        return rig;
    }
};

// A macro because GTEST_SKIP returns only from the function it stands in; it must come before the
// first use of rig, which may be null.
#define SKIP_WITHOUT(rig, capture)                                                                 \
    if (!(rig)) {                                                                                  \
        GTEST_SKIP() << "capture " << (capture) << " not found under " << TAVELLO_TESTDATA;        \
    }

TEST_F(FilterGraphTest, DemuxNamesItsPinsReportsParsingAndTakesItsOptions) {
    const char *capture = "tsduck-test/input/test-108.ts";
    auto rig = RigFor(capture);
    SKIP_WITHOUT(rig, capture);
    EXPECT_EQ(rig->ParsingDone(), 0u);
    ASSERT_TRUE(rig->Discover(0));
    ComPtr<IPin> hevc = rig->DemuxPin(500);
    ASSERT_TRUE(hevc);
    // FilterRig::DemuxPin finds pins by the " PID 500 " inside these names, so a change of format
    // breaks that lookup too.
    EXPECT_EQ(dshow::PinName(hevc.Get()), "HEVC PID 500 in Program 3410)");
    EXPECT_EQ(dshow::PinName(rig->DemuxPin(512).Get()), "Video PID 512 in Program 3401)");

    ComPtr<IModuleConfig> config = rig->demux.As<IModuleConfig>(IID_IModuleConfig);
    ASSERT_TRUE(config);
    VARIANT value;
    value.vt = VT_UI4;
    value.ulVal = 1;
    EXPECT_EQ(config->SetValue(&DEMUX_OPTION_1, &value), S_OK);
    value.vt = VT_I4;
    value.lVal = 1;
    EXPECT_EQ(config->SetValue(&DEMUX_OPTION_2, &value), S_OK);
    value.vt = VT_UI4;
    value.ulVal = 0;
    EXPECT_EQ(config->SetValue(&DEMUX_OPTION_3, &value), S_OK);
    // Neither of these can be set here; the second is the value that ParsingDone reads.
    EXPECT_EQ(config->SetValue(&HEVC_ERROR_CONCEALMENT, &value), E_INVALIDARG);
    EXPECT_EQ(config->SetValue(&DEMUX_PARSING_DONE, &value), E_INVALIDARG);
    EXPECT_EQ(config->CommitChanges(&value), S_OK);
    // value was set to VT_UI4 and 0 for option 3, so VT_I4 and 1 show that GetValue filled it with
    // what option 2 was given.
    EXPECT_EQ(config->GetValue(&DEMUX_OPTION_2, &value), S_OK);
    EXPECT_EQ(value.vt, VT_I4);
    EXPECT_EQ(value.lVal, 1);

    // A new input connection starts parsing again; the same streams come
    // back on the same pin objects.
    ComPtr<IPin> sourceOut = PinOf(rig->source.Get(), PINDIR_OUTPUT);
    ComPtr<IPin> demuxIn = PinOf(rig->demux.Get(), PINDIR_INPUT);
    // Disconnect breaks one side only, so both pins are told before they are connected again.
    rig->graph->Disconnect(sourceOut.Get());
    rig->graph->Disconnect(demuxIn.Get());
    ASSERT_EQ(rig->graph->ConnectDirect(sourceOut.Get(), demuxIn.Get(), nullptr), S_OK);
    EXPECT_EQ(rig->ParsingDone(), 0u);
    EXPECT_FALSE(rig->DemuxPin(500));
    ASSERT_TRUE(rig->Discover(0));
    // hevc has kept its reference all along, so an equal address means the same object and not a
    // new one in freed memory.
    EXPECT_EQ(rig->DemuxPin(500).Get(), hevc.Get());
}

TEST_F(FilterGraphTest, HevcServicePlaysLetterboxedIntoTheWindowsSinkAcrossTheLoop) {
    const char *capture = "tsduck-test/input/test-108.ts";
    auto rig = RigFor(capture, 3);
    SKIP_WITHOUT(rig, capture);
    FilterChain chain = rig->Chain(500, CLSID_HEVCDecoder, CLSID_VideoMixingRenderer9);
    ASSERT_TRUE(chain.connected);
    RecordingSink sink(320, 240, kWindow);
    ComPtr<IVideoWindow> window = chain.renderer.As<IVideoWindow>(IID_IVideoWindow);
    ASSERT_TRUE(window);
    window->put_Owner(kWindow);

    ASSERT_EQ(rig->Run(), S_OK);
    // The capture's first key frame comes before its PMT, so the first loop
    // shows only its second half; the later loops pass the time-stamp jump.
    EXPECT_TRUE(WaitUntil(
        "60 frames at the sink", [&] { return sink.Frames() >= 60; }, 20s))
        << sink.Frames();
    auto stopStart = std::chrono::steady_clock::now();
    EXPECT_EQ(rig->Stop(), S_OK);
    EXPECT_LT(std::chrono::steady_clock::now() - stopStart, 1s);

    EXPECT_EQ(sink.LastWidth(), 320);
    EXPECT_EQ(sink.LastHeight(), 240);
    // 16:9 in a 4:3 window: black bars above and below the picture.
    EXPECT_EQ(sink.Pixel(160, 10), (std::array<uint8_t, 4>{0, 0, 0, 255}));
    // A 1280x720 picture scaled to 320 columns is 180 rows high, which leaves 60 of the 240 rows,
    // 30 for each bar. Rows 10 and 230 lie inside 0 to 29 and 210 to 239.
    EXPECT_EQ(sink.Pixel(160, 230), (std::array<uint8_t, 4>{0, 0, 0, 255}));

    // A window without a sink: pictures are counted and dropped.
    auto *renderer = static_cast<filters::CVideoRenderer *>(chain.renderer.Get());
    EXPECT_EQ(renderer->FramesPresented(), sink.Frames());
    // Taken as a base, since the first run may have dropped pictures too.
    uint64_t dropped = renderer->FramesDropped();
    window->put_Owner(kWindow + 1);
    // The source rewinds when its thread starts, so this run has pictures again even if the first
    // used up the loops.
    ASSERT_EQ(rig->Run(), S_OK);
    EXPECT_TRUE(WaitUntil(
        "ten more frames dropped", [&] { return renderer->FramesDropped() >= dropped + 10; }, 20s));
    EXPECT_EQ(rig->Stop(), S_OK);
    // Still equal, so no picture dropped for want of a sink was counted as presented.
    EXPECT_EQ(renderer->FramesPresented(), sink.Frames());
}

// Takes pictures as fast as they come and keeps their times.
class PictureTimes : public CBaseFilter {
public:
    PictureTimes() : CBaseFilter(L"picture times", &lock_, GUID_NULL) {
        input_ = std::make_unique<FakeInputPin>(this, &lock_, L"In", MEDIATYPE_Video);
        // onSample runs on the streaming thread while the test calls Times on its own, hence the
        // mutex and the copy.
        input_->onSample = [this](IMediaSample *sample) {
            REFERENCE_TIME start = 0;
            REFERENCE_TIME end = 0;
            // Only S_OK means that both start and stop are set; a sample with no time, or with a
            // start alone, is left out.
            if (sample->GetTime(&start, &end) == S_OK) {
                std::lock_guard<std::mutex> lock(mutex_);
                times_.push_back(start);
            }
        };
    }
    int GetPinCount() override { return 1; }
    CBasePin *GetPin(int n) override { return n == 0 ? input_.get() : nullptr; }
    std::vector<REFERENCE_TIME> Times() {
        std::lock_guard<std::mutex> lock(mutex_);
        return times_;
    }

private:
    // Declared before input_ so that it outlives the pin, which is given its address.
    CCritSec lock_;
    std::unique_ptr<FakeInputPin> input_;
    std::mutex mutex_;
    std::vector<REFERENCE_TIME> times_;
};

// The capture looped three times as the virtual stick loops it: each PID's
// counter goes on across the seam, so the demultiplexer sees no gap and
// the stream is spliced there, its time stamps jumping back.
TEST_F(FilterGraphTest, HevcPicturesKeepTheirOrderWhereTheStreamIsSpliced) {
    const char *capture = "tsduck-test/input/test-108.ts";
    const std::string path = CapturePath(capture);
    if (path.empty()) {
        GTEST_SKIP() << "capture " << capture << " not found under " << TAVELLO_TESTDATA;
    }
    std::shared_ptr<const vstick::TsLoopFile> file = vstick::loadTsLoopFile(path);
    ASSERT_TRUE(file);
    vstick::TsLoopCursor cursor(file);
    // Room for three passes in 188-byte packets. Each call of next fills one packet, so the cursor
    // and not this loop takes care of the seams.
    std::vector<uint8_t> spliced(file->bytes.size() * 3);
    for (size_t at = 0; at < spliced.size(); at += 188) {
        cursor.next(&spliced[at]);
    }
    const std::string splicedPath = ::testing::TempDir() + "spliced-test-108.ts";
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // rig reads it.
    std::ofstream(splicedPath, std::ios::binary)
        .write(reinterpret_cast<const char *>(spliced.data()),
               static_cast<std::streamsize>(spliced.size()));
    // One loop, as the file already holds the three. Looping in the source would repeat the packet
    // counters of the first pass and so make a gap at the seam.
    auto rig = std::make_unique<FilterRig>(splicedPath, 1);
    ASSERT_TRUE(rig->Ready());
    ASSERT_TRUE(rig->Discover(500));
    ComPtr<IBaseFilter> decoder = rig->Add(CLSID_HEVCDecoder);
    ComPtr<IBaseFilter> recorder;
    ASSERT_EQ(CreateComObject<PictureTimes>(
                  IID_IBaseFilter, reinterpret_cast<void **>(recorder.ReleaseAndGetAddressOf())),
              S_OK);
    auto *times = static_cast<PictureTimes *>(recorder.Get());
    ASSERT_EQ(rig->graph->AddFilter(recorder.Get(), L"picture times"), S_OK);
    // Connected by hand: Chain creates its renderer by class ID, and PictureTimes is not created
    // that way.
    ASSERT_EQ(rig->Connect(rig->DemuxPin(500).Get(), decoder.Get()), S_OK);
    ASSERT_EQ(rig->Connect(decoder.Get(), recorder.Get()), S_OK);

    ASSERT_EQ(rig->Run(), S_OK);
    // Past two seams: the loop's pictures of the time before the seam are
    // still held for reordering when the first one after it comes.
    EXPECT_TRUE(WaitUntil(
        "the times of 120 frames", [&] { return times->Times().size() >= 120; }, 20s));
    EXPECT_EQ(rig->Stop(), S_OK);
    const std::vector<REFERENCE_TIME> shown = times->Times();
    for (size_t i = 1; i < shown.size(); ++i) {
        // Strictly rising even though the stream's own stamps fall at each seam, so a filter
        // before the recorder has to carry the times on.
        EXPECT_GT(shown[i], shown[i - 1]) << "picture " << i;
    }
    rig.reset();
    std::remove(splicedPath.c_str());
}

TEST_F(FilterGraphTest, CorruptedHevcPlaysWithoutHarm) {
    const char *capture = "tsduck-test/input/test-146.ts";
    auto rig = RigFor(capture, 20);
    SKIP_WITHOUT(rig, capture);
    ASSERT_TRUE(rig->Chain(0x7DC, CLSID_HEVCDecoder, CLSID_VideoRendererDefault).connected);
    ASSERT_EQ(rig->Run(), S_OK);
    // The capture holds one damaged PES per loop; the end of the stream
    // reaches the renderer once every loop went through the decoder.
    dshow::GraphView view;
    // view is taken anew at each poll, and the one that first shows EC_COMPLETE is also the one
    // whose samples are counted below.
    EXPECT_TRUE(WaitUntil("the end of the stream at the renderer", [&] {
        view = dshow::InspectGraph(rig->graph.Get());
        return std::any_of(
            view.events.begin(), view.events.end(),
            [](const dshow::EventRecord &event) { return event.code == EC_COMPLETE; });
    }));
    // At one PES or more per loop, twenty loops give at least 20; 19 allows for one lost.
    EXPECT_GE(view.Samples(CLSID_HEVCDecoder, "In"), 19u);
    EXPECT_EQ(rig->Stop(), S_OK);
}

struct AudioCase {
    const char *capture;
    uint16_t pid;
    const CLSID *decoder;
    const char *name;
};

void PrintTo(const AudioCase &c, std::ostream *out) {
    *out << c.name << " PID " << c.pid;
}

// Adds the parameter to FilterGraphTest, so the TEST_P cases share its SetUp and RigFor.
class AudioGraphTest : public FilterGraphTest, public ::testing::WithParamInterface<AudioCase> {};

TEST_P(AudioGraphTest, DecodesIntoTheAudioRendererWhoseClockRuns) {
    const AudioCase &c = GetParam();
    auto rig = RigFor(c.capture, 3);
    SKIP_WITHOUT(rig, c.capture);
    FilterChain chain = rig->Chain(c.pid, *c.decoder, CLSID_DSoundRender);
    ASSERT_TRUE(chain.connected);
    ComPtr<IReferenceClock> clock = chain.renderer.As<IReferenceClock>(IID_IReferenceClock);
    ASSERT_TRUE(clock);
    // Done while the graph is stopped, as a filter graph refuses a new clock when it runs. The
    // graph then keeps time by the renderer under test.
    rig->graph.As<IMediaFilter>(IID_IMediaFilter)->SetSyncSource(clock.Get());

    ASSERT_EQ(rig->Run(), S_OK);
    EXPECT_TRUE(WaitUntil("ten samples rendered by the audio renderer", [&] {
        return dshow::InspectGraph(rig->graph.Get())
                   .Samples(CLSID_DSoundRender, "Audio Input pin (rendered)") >= 10;
    }));
    REFERENCE_TIME before = 0;
    REFERENCE_TIME after = 0;
    clock->GetTime(&before);
    std::this_thread::sleep_for(300ms);
    clock->GetTime(&after);
    // Half of the 300 ms slept is enough, which tolerates a clock that moves in steps; one that
    // stands still gives 0.
    EXPECT_GT(after - before, 150 * MILLISECONDS);
    EXPECT_EQ(rig->Stop(), S_OK);
}

INSTANTIATE_TEST_SUITE_P(
    Captures, AudioGraphTest,
    ::testing::Values(
        AudioCase{"tsduck-test/reference/test-151/test-151.ac3.dvb.ts", 0x34,
                  &CLSID_DDPAudioDecoder, "ac3"},
        AudioCase{"tsduck-test/input/test-026.ts", 0x82, &CLSID_DDPAudioDecoder, "eac3"},
        AudioCase{"dvbttelevizor/TestingDVBTDriverManagerData_7070.ts", 0x1BA0,
                  &CLSID_MPEGAudioDecoder, "aac_latm"},
        AudioCase{"tsduck-test/input/test-108.ts", 0x28A, &CLSID_MPEGAudioDecoder, "mp2"}),
    [](const ::testing::TestParamInfo<AudioCase> &info) { return std::string(info.param.name); });

TEST_F(FilterGraphTest, DecodersTakeOnlyTheStreamsOfTheirRole) {
    const char *capture = "tsduck-test/reference/test-151/test-151.ac3.dvb.ts";
    auto rig = RigFor(capture);
    SKIP_WITHOUT(rig, capture);
    ASSERT_TRUE(rig->Discover(0x34));
    ComPtr<IPin> ac3 = rig->DemuxPin(0x34);
    ComPtr<IPin> video = rig->DemuxPin(0x31);
    EXPECT_EQ(dshow::PinName(ac3.Get()).substr(0, 4), "AC3 ");
    // A refused connection leaves the output pin free for the next try. The accepted ones come
    // last, as a connected pin would turn down any decoder.
    EXPECT_NE(rig->Connect(ac3.Get(), rig->Add(CLSID_HEVCDecoder).Get()), S_OK);
    EXPECT_NE(rig->Connect(ac3.Get(), rig->Add(CLSID_MPEGAudioDecoder).Get()), S_OK);
    EXPECT_NE(rig->Connect(video.Get(), rig->Add(CLSID_HEVCDecoder).Get()), S_OK);
    EXPECT_EQ(rig->Connect(video.Get(), rig->Add(CLSID_MPEG2VideoDecoder).Get()), S_OK);
    EXPECT_EQ(rig->Connect(ac3.Get(), rig->Add(CLSID_DDPAudioDecoder).Get()), S_OK);
}

TEST_F(FilterGraphTest, EachRendererClassAnswersItsOwnInterfaces) {
    struct Case {
        const CLSID *clsid;
        bool window, service, vmr9, vmr7;
    } cases[] = {
        {&CLSID_EnhancedVideoRenderer, false, true, false, false},
        {&CLSID_VideoMixingRenderer9, true, false, true, false},
        {&CLSID_VideoMixingRenderer7, true, false, false, true},
        {&CLSID_VideoRendererDefault, true, false, false, false},
    };
    for (const Case &c : cases) {
        ComPtr<IBaseFilter> renderer;
        ASSERT_EQ(CoCreateInstance(*c.clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IBaseFilter,
                                   reinterpret_cast<void **>(renderer.ReleaseAndGetAddressOf())),
                  S_OK);
        // As gives null for an interface the renderer does not answer, so each flag is checked
        // both ways: an interface offered by the wrong class fails too.
        EXPECT_EQ(bool(renderer.As<IVideoWindow>(IID_IVideoWindow)), c.window);
        EXPECT_EQ(bool(renderer.As<IVMRAspectRatioControl9>(IID_IVMRAspectRatioControl9)), c.vmr9);
        EXPECT_EQ(bool(renderer.As<IVMRAspectRatioControl>(IID_IVMRAspectRatioControl)), c.vmr7);
        ComPtr<IMFGetService> service = renderer.As<IMFGetService>(IID_IMFGetService);
        ASSERT_EQ(bool(service), c.service);
        if (service) {
            ComPtr<IMFVideoDisplayControl> display;
            ASSERT_EQ(
                service->GetService(MR_VIDEO_RENDER_SERVICE, IID_IMFVideoDisplayControl,
                                    reinterpret_cast<void **>(display.ReleaseAndGetAddressOf())),
                S_OK);
            EXPECT_EQ(display->SetAspectRatioMode(MFVideoARMode_None), S_OK);
            // A value other than MFVideoARMode_None, so that the check fails if the call leaves
            // mode untouched.
            DWORD mode = 7;
            display->GetAspectRatioMode(&mode);
            EXPECT_EQ(mode, MFVideoARMode_None);
        }
    }
    ComPtr<IBaseFilter> audio;
    ASSERT_EQ(CoCreateInstance(CLSID_DSoundRender, nullptr, CLSCTX_INPROC_SERVER, IID_IBaseFilter,
                               reinterpret_cast<void **>(audio.ReleaseAndGetAddressOf())),
              S_OK);
    EXPECT_TRUE(audio.As<IReferenceClock>(IID_IReferenceClock));
}

} // namespace
} // namespace tavello::test
