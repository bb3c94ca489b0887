#include "receiver_playback.h"

#include "virtual_stick_fixture.h"

#include "class_factory.h"
#include "graph/graph_api.h"
#include "graph/play_requests.h"
#include "runtime/event.h"
#include "runtime/sm_heap.h"
#include "runtime/sm_task.h"
#include "si/tuner_base_param.h"
#include "stick/link/analysis.h"
#include "vendor_filters.h"
#include "wait_until.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <thread>

namespace tavello::test {

using std::chrono::milliseconds;

namespace {

ComPtr<IGraphBuilder> TheGraph() {
    std::vector<ComPtr<IGraphBuilder>> graphs = dshow::LiveGraphs();
    return graphs.empty() ? ComPtr<IGraphBuilder>() : graphs.back();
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

} // namespace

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

bool Decodes(REFCLSID decoder) {
    const dshow::GraphView view = View();
    return view.state == State_Running && view.Samples(decoder, "Out") > 0;
}

std::optional<DemoServicePick> FindDemoService(const DemoServiceChoice &choice) {
    for (const demomux::DemoMultiplex &mux : demomux::TheDemoBand().multiplexes) {
        for (const demomux::DemoPlp &plp : mux.plps) {
            for (const demomux::DemoService &service : plp.services) {
                if (choice(service)) {
                    return DemoServicePick{DemoKey(mux, plp, service), service.serviceType, plp.id};
                }
            }
        }
    }
    return std::nullopt;
}

ReceiverPlayback::ReceiverPlayback(OAHWND sinkWindow) : sink_(640, 360, sinkWindow) {}

void ReceiverPlayback::TearDown() {
    pump_.reset();
}

void ReceiverPlayback::startReceiver(vstick::VirtualStickConfig config) {
    // The rig's tasks live until the process ends.
    rig_ = new ReceiverRig(*clock_, std::move(config));
    ASSERT_TRUE(rig_->start());
    // The stream analysis passes the play task's decoder requests on to the
    // decoder task, as the middleware's start registers it.
    ANALYSIS_RegisterDecoderEvents();
    DS_RegisterVendorFilters();
    ASSERT_EQ(0, PlayControlTaskStart(0));
    ASSERT_EQ(0, DecoderPlayTaskStart());
    postWindow();
    pump_ = std::make_unique<WallTimePump>(*clock_);
}

// As the main window does once its video widget exists.
void ReceiverPlayback::postWindow() {
    const OAHWND window = videoWindow();
    void *copy = SM_Malloc(sizeof(window));
    std::memcpy(copy, &window, sizeof(window));
    SM_TaskMsg msg{DECODER_CHANGE_VIDEO_HWD, copy, sizeof(window)};
    ASSERT_EQ(1, SM_SendQueueByTaskid(PlayControl_GetTaskId(), &msg));
}

void ReceiverPlayback::play(const ServiceKey &key, uint8_t serviceType, uint8_t plpId) {
    dvb_service_t service{};
    service.m_stService = key;
    service.m_bIsVaild = 1;
    service.m_bSerType = serviceType;
    service.m_bPlpId = plpId;
    rig_->addService(service);
    rig_->switchTo(key);
}

bool ReceiverPlayback::playHevcMain10Capture() {
    const std::string file =
        std::string(TAVELLO_TESTDATA) + "/streams/tsduck-test/input/test-108.ts";
    if (!std::filesystem::exists(file)) {
        [&file] { GTEST_SKIP() << "test data not found: " << file; }();
        return false;
    }
    startReceiver(OneMultiplexConfig(file, 24000000));
    play(ServiceKey{318, 18432, 3410, TUNER_TYPE_DVBT2, 0, kTestFrequencyKhz}, 0x1F, 0);
    return !::testing::Test::HasFatalFailure();
}

void ReceiverPlayback::pause(milliseconds period) {
    std::this_thread::sleep_for(period);
}

bool ReceiverPlayback::waitFor(const std::string &what, const std::function<bool()> &condition,
                               milliseconds timeout) {
    return WaitUntil(what, condition, timeout);
}

void ReceiverPlayback::expectFramesRise(int periods, milliseconds period, size_t leastPerPeriod) {
    for (int i = 0; i < periods; ++i) {
        const size_t before = sink_.Frames();
        pause(period);
        EXPECT_GE(sink_.Frames(), before + leastPerPeriod) << "period " << i;
    }
}

void ReceiverPlayback::expectHevcMain10CapturePlays() {
    ASSERT_TRUE(waitFor(
        "the HEVC decoder sending pictures", [] { return Decodes(CLSID_HEVCDecoder); },
        milliseconds(15000)));
    ASSERT_TRUE(waitFor(
        "5 pictures in the sink", [&] { return sink_.Frames() >= 5; }, milliseconds(5000)));
    EXPECT_TRUE(View().ownClock);
    // The capture loops every 1.25 s at this rate; two loops and a bit.
    expectFramesRise(3, milliseconds(1000), 5);
}

// The audio clock against the clock the sound is played on (the test
// clock the pump moves along with the wall clock): a reading of both at one
// moment of the installed clock, as the milliseconds by which the audio
// clock is behind.
int64_t ReceiverPlayback::audioClockBehind(IReferenceClock *clock) {
    for (;;) {
        const uint64_t installed = clock_->nowMs();
        REFERENCE_TIME audio = 0;
        EXPECT_EQ(S_OK, clock->GetTime(&audio));
        if (clock_->nowMs() == installed) {
            return static_cast<int64_t>(installed) - audio / kMs;
        }
    }
}

void ReceiverPlayback::expectPlaysInStepWithTheAudioClock() {
    ASSERT_FALSE(View().ownClock) << "the audio renderer is not the clock";
    ComPtr<IReferenceClock> clock = SyncClock();
    ASSERT_TRUE(clock);
    sink_.Watch(clock);
    const int64_t behindBefore = audioClockBehind(clock.Get());

    // 25 pictures a second; at least half of them shown.
    expectFramesRise(2, milliseconds(demomux::kLoopMs), demomux::kLoopMs / 80);

    // The audio clock runs at the pace of the sound played. A loaded machine
    // may keep the renderer's writer from the processor for a moment, and
    // the clock then stands still until the writer catches up; a clock that
    // runs slow falls behind for good.
    int64_t drift = 0;
    EXPECT_TRUE(waitFor(
        "the audio clock within 150 ms of the clock the sound plays on",
        [&] {
            drift = audioClockBehind(clock.Get()) - behindBefore;
            return std::abs(drift) <= 150;
        },
        milliseconds(5000)))
        << "the audio clock drifted " << drift << " ms from the clock the sound plays on";

    const std::vector<REFERENCE_TIME> late = Lateness(sink_.Record());
    ASSERT_GE(late.size(), 100u);
    const auto worst = std::max_element(late.begin(), late.end());
    EXPECT_LE(*worst, 100 * kMs) << "frame " << (worst - late.begin()) << " of " << late.size()
                                 << " came " << *worst / kMs << " ms late";
}

} // namespace tavello::test
