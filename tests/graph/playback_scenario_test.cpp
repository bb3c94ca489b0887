// Playback through the whole receiver against the virtual stick: the zapper
// switches, the stream analysis hands the stream list to the decoder task
// through the bridge and the real graph decodes into a recording sink
// registered for the window the main window posted. Decoding runs on wall
// time (the audio renderer's clock), so once the receiver is up the test
// clock is moved along with the wall clock.
#include "demo_band_run.h"
#include "receiver_rig.h"
#include "recording_sink.h"
#include "virtual_stick_fixture.h"
#include "wait_until.h"

#include "analysis.h"
#include "event.h"
#include "graph_api.h"
#include "graph_inspection.h"
#include "play_requests.h"
#include "sm_heap.h"
#include "sm_task.h"
#include "tuner_base_param.h"
#include "vendor_clsids.h"
#include "vendor_filters.h"
#include "vstick_config.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <memory>
#include <thread>

namespace tavello::test {
namespace {

using std::chrono::milliseconds;
using std::chrono::steady_clock;

constexpr REFERENCE_TIME kMs = 10000; // 100 ns units
constexpr OAHWND kWindow = 0x6000000001ull;

// Moves the test clock on as the wall clock moves.
class WallTimePump {
public:
    explicit WallTimePump(os::TestClock &clock) : clock_(clock), thread_([this] { run(); }) {}
    ~WallTimePump() {
        stop_ = true;
        thread_.join();
    }

private:
    void run() {
        const auto start = steady_clock::now();
        uint64_t moved = 0;
        while (!stop_) {
            std::this_thread::sleep_for(milliseconds(5));
            const auto due = static_cast<uint64_t>(
                std::chrono::duration_cast<milliseconds>(steady_clock::now() - start).count());
            clock_.advance(due - moved);
            moved = due;
        }
    }

    os::TestClock &clock_;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

// A frame as presented: its time stamp and the graph clock's time then.
struct Presented {
    REFERENCE_TIME streamTime;
    REFERENCE_TIME clockTime;
};

// The recording sink that also notes, per frame, the time of the clock it
// was told to watch.
class TimedSink : public RecordingSink {
public:
    TimedSink() : RecordingSink(640, 360, kWindow) {}
    ~TimedSink() override { dshow::UnregisterVideoSink(kWindow); }

    void Present(const dshow::VideoFrame &frame) override {
        RecordingSink::Present(frame);
        std::lock_guard<std::mutex> lock(mutex_);
        REFERENCE_TIME now = 0;
        if (clock_ && SUCCEEDED(clock_->GetTime(&now))) {
            presented_.push_back({frame.streamTime, now});
        }
    }
    // Starts a new record against the clock.
    void Watch(ComPtr<IReferenceClock> clock) {
        std::lock_guard<std::mutex> lock(mutex_);
        clock_ = std::move(clock);
        presented_.clear();
    }
    std::vector<Presented> Record() {
        std::lock_guard<std::mutex> lock(mutex_);
        return presented_;
    }

private:
    std::mutex mutex_;
    ComPtr<IReferenceClock> clock_;
    std::vector<Presented> presented_;
};

ComPtr<IGraphBuilder> TheGraph() {
    std::vector<ComPtr<IGraphBuilder>> graphs = dshow::LiveGraphs();
    return graphs.empty() ? ComPtr<IGraphBuilder>() : graphs.back();
}

dshow::GraphView View() {
    return dshow::InspectGraph(TheGraph().Get());
}

ComPtr<IReferenceClock> SyncClock() {
    ComPtr<IReferenceClock> clock;
    auto filter = TheGraph().As<IMediaFilter>(IID_IMediaFilter);
    if (filter) {
        filter->GetSyncSource(clock.ReleaseAndGetAddressOf());
    }
    return clock;
}

// The video decoder of the class runs and sends pictures on.
bool Decodes(REFCLSID decoder) {
    const dshow::GraphView view = View();
    return view.state == State_Running && view.Samples(decoder, "Out") > 0;
}

// How late each frame came against the clock, in runs of frames whose time
// stamps follow each other (a loop point of the stream starts a new run):
// within a run, the clock minus the time stamp is the fixed offset of the
// run plus the frame's lateness.
std::vector<REFERENCE_TIME> Lateness(const std::vector<Presented> &frames) {
    std::vector<REFERENCE_TIME> late;
    size_t runStart = 0;
    auto closeRun = [&](size_t end) {
        REFERENCE_TIME offset = INT64_MAX;
        for (size_t i = runStart; i < end; ++i) {
            offset = std::min(offset, frames[i].clockTime - frames[i].streamTime);
        }
        for (size_t i = runStart; i < end; ++i) {
            late.push_back(frames[i].clockTime - frames[i].streamTime - offset);
        }
        runStart = end;
    };
    for (size_t i = 1; i < frames.size(); ++i) {
        const REFERENCE_TIME step = frames[i].streamTime - frames[i - 1].streamTime;
        if (step < 0 || step > 1000 * kMs) {
            closeRun(i);
        }
    }
    closeRun(frames.size());
    return late;
}

ServiceKey DemoKey(const demomux::DemoMultiplex &mux, const demomux::DemoPlp &plp,
                   const demomux::DemoService &service) {
    return ServiceKey{demomux::TheDemoBand().originalNetworkId,
                      plp.tsId,
                      service.serviceId,
                      TUNER_TYPE_DVBT2,
                      0,
                      mux.frequencyKhz};
}

class ReceiverPlayback : public ::testing::Test {
protected:
    void TearDown() override { pump_.reset(); }

    // Starts the receiver with the graph's tasks, and posts the window.
    void startReceiver(vstick::VirtualStickConfig config) {
        // The rig's tasks live until the process ends.
        rig_ = new ReceiverRig(*clock_, std::move(config));
        ASSERT_TRUE(rig_->start());
        registerDecoderBridge();
        DS_RegisterVendorFilters();
        ASSERT_EQ(0, PlayControlTaskStart(0));
        ASSERT_EQ(0, DecoderPlayTaskStart());
        postWindow();
        pump_ = std::make_unique<WallTimePump>(*clock_);
    }

    // The stream analysis passes the play task's decoder requests on to
    // the decoder task, as the middleware's start registers it.
    static void registerDecoderBridge() { ANALYSIS_RegisterDecoderEvents(); }

    // As the main window does once its video widget exists.
    static void postWindow() {
        void *copy = SM_Malloc(sizeof(kWindow));
        std::memcpy(copy, &kWindow, sizeof(kWindow));
        SM_TaskMsg msg{DECODER_CHANGE_VIDEO_HWD, copy, sizeof(kWindow)};
        ASSERT_EQ(1, SM_SendQueueByTaskid(PlayControl_GetTaskId(), &msg));
    }

    void play(const ServiceKey &key, uint8_t serviceType, uint8_t plpId) {
        dvb_service_t service{};
        service.m_stService = key;
        service.m_bIsVaild = 1;
        service.m_bSerType = serviceType;
        service.m_bPlpId = plpId;
        rig_->addService(service);
        rig_->switchTo(key);
    }

    // The frame count rises over each of the periods.
    void expectFramesRise(int periods, milliseconds period, size_t leastPerPeriod) {
        for (int i = 0; i < periods; ++i) {
            const size_t before = sink_.Frames();
            std::this_thread::sleep_for(period);
            EXPECT_GE(sink_.Frames(), before + leastPerPeriod) << "period " << i;
        }
    }

    // Two loops of a demo service: pictures keep coming, the audio clock
    // runs with the wall clock and frames come within 100 ms of it.
    void expectPlaysInStepWithTheAudioClock() {
        ASSERT_FALSE(View().ownClock) << "the audio renderer is not the clock";
        ComPtr<IReferenceClock> clock = SyncClock();
        ASSERT_TRUE(clock);
        sink_.Watch(clock);
        REFERENCE_TIME clockBefore = 0;
        ASSERT_EQ(S_OK, clock->GetTime(&clockBefore));
        const auto wallBefore = steady_clock::now();

        // 25 pictures a second; at least half of them shown.
        expectFramesRise(2, milliseconds(demomux::kLoopMs), demomux::kLoopMs / 80);

        REFERENCE_TIME clockAfter = 0;
        ASSERT_EQ(S_OK, clock->GetTime(&clockAfter));
        const auto wallMs =
            std::chrono::duration_cast<milliseconds>(steady_clock::now() - wallBefore).count();
        EXPECT_NEAR(static_cast<double>(wallMs),
                    static_cast<double>((clockAfter - clockBefore) / kMs), 150.0);

        const std::vector<REFERENCE_TIME> late = Lateness(sink_.Record());
        ASSERT_GE(late.size(), 100u);
        const auto worst = std::max_element(late.begin(), late.end());
        EXPECT_LE(*worst, 100 * kMs) << "frame " << (worst - late.begin()) << " of " << late.size()
                                     << " came " << *worst / kMs << " ms late";
    }

    os::ScopedTestClock clock_;
    ReceiverRig *rig_ = nullptr;
    TimedSink sink_;
    std::unique_ptr<WallTimePump> pump_;
};

class DemoBandPlayback : public DemoBandTestOn<ReceiverPlayback> {
protected:
    void SetUp() override {
        DemoBandTestOn<ReceiverPlayback>::SetUp();
        if (IsSkipped() || HasFatalFailure()) {
            return;
        }
        std::string error;
        auto config = vstick::loadVirtualStickConfig(folder_ + "/stick.json", &error);
        ASSERT_TRUE(config) << error;
        startReceiver(*config);
    }

    // The first service of the multiplex with the video.
    void playDemo(demomux::Video video) {
        for (const demomux::DemoMultiplex &mux : demomux::TheDemoBand().multiplexes) {
            for (const demomux::DemoPlp &plp : mux.plps) {
                for (const demomux::DemoService &service : plp.services) {
                    if (service.video == video) {
                        play(DemoKey(mux, plp, service), service.serviceType, plp.id);
                        return;
                    }
                }
            }
        }
        FAIL() << "no demo service with that video";
    }
};

TEST_F(DemoBandPlayback, HevcServicePlaysInStepWithItsSound) {
    playDemo(demomux::Video::Hevc720p);
    ASSERT_TRUE(WaitUntil([] { return Decodes(CLSID_HEVCDecoder); }, milliseconds(15000)));
    ASSERT_TRUE(WaitUntil([&] { return sink_.Frames() >= 5; }, milliseconds(5000)));
    expectPlaysInStepWithTheAudioClock();
}

TEST_F(DemoBandPlayback, SwitchFromHevcToTheMpeg2Service) {
    playDemo(demomux::Video::Hevc720p);
    ASSERT_TRUE(WaitUntil([&] { return sink_.Frames() >= 5; }, milliseconds(15000)));
    playDemo(demomux::Video::Mpeg2Sd);
    ASSERT_TRUE(WaitUntil(
        [] { return Decodes(CLSID_MPEG2VideoDecoder) && View().Count(CLSID_HEVCDecoder) == 0; },
        milliseconds(15000)));
    const size_t before = sink_.Frames();
    ASSERT_TRUE(WaitUntil([&] { return sink_.Frames() >= before + 5; }, milliseconds(5000)));
    expectPlaysInStepWithTheAudioClock();
}

// HEVC Main 10 without sound: the graph's own clock paces the pictures.
TEST_F(ReceiverPlayback, HevcMain10CaptureServiceShowsPictures) {
    const std::string file =
        std::string(TAVELLO_TESTDATA) + "/streams/tsduck-test/input/test-108.ts";
    if (!std::filesystem::exists(file)) {
        GTEST_SKIP() << "test data not found: " << file;
    }
    startReceiver(OneMultiplexConfig(file, 24000000));
    play(ServiceKey{318, 18432, 3410, TUNER_TYPE_DVBT2, 0, kTestFrequencyKhz}, 0x1F, 0);
    ASSERT_TRUE(WaitUntil([] { return Decodes(CLSID_HEVCDecoder); }, milliseconds(15000)));
    ASSERT_TRUE(WaitUntil([&] { return sink_.Frames() >= 5; }, milliseconds(5000)));
    EXPECT_TRUE(View().ownClock);
    // The capture loops every 1.25 s at this rate; two loops and a bit.
    expectFramesRise(3, milliseconds(1000), 5);
    EXPECT_EQ(640, sink_.LastWidth());
}

} // namespace
} // namespace tavello::test
