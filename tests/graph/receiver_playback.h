// Playback through the whole receiver against the virtual stick: the zapper
// switches, the stream analysis hands the stream list to the decoder task
// through the bridge and the real graph decodes into the video sink of the
// window the main window posted. Decoding runs on wall time (the audio
// renderer's clock), so once the receiver is up the test clock is moved
// along with the wall clock.
#ifndef TAVELLO_TESTS_GRAPH_RECEIVER_PLAYBACK_H
#define TAVELLO_TESTS_GRAPH_RECEIVER_PLAYBACK_H

#include "demo_band_run.h"
#include "receiver_rig.h"
#include "timed_sink.h"
#include "wall_time_pump.h"

#include "graph_inspection.h"
#include "vstick_config.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace tavello::test {

// The graph the decoder task built, as inspected now.
dshow::GraphView View();
// The clock the graph's filters run on.
ComPtr<IReferenceClock> SyncClock();
// The video decoder of the class runs and sends pictures on.
bool Decodes(REFCLSID decoder);

class ReceiverPlayback : public ::testing::Test {
protected:
    // The window the main window posts, with the sink registered for it.
    static constexpr OAHWND kWindow = 0x6000000001ull;

    // sinkWindow: the window sink_ is registered for (0: none, a test
    // window forwards to it).
    explicit ReceiverPlayback(OAHWND sinkWindow = kWindow);
    void TearDown() override;

    // Starts the receiver with the graph's tasks, and posts the window.
    void startReceiver(vstick::VirtualStickConfig config);
    void play(const ServiceKey &key, uint8_t serviceType, uint8_t plpId);
    // Starts the receiver on the HEVC Main 10 capture and plays its service
    // "Test HEVC main10" (no sound); false, with the test skipped, when the
    // capture is not there.
    bool playHevcMain10Capture();

    // The window handle the decoder task is told to draw into.
    virtual OAHWND videoWindow() const { return kWindow; }
    // Lets real time pass on the test's thread.
    virtual void pause(std::chrono::milliseconds period);
    // Waits until the condition holds or timeout passes; on a time-out what
    // is reported with the time waited.
    virtual bool waitFor(const std::string &what, const std::function<bool()> &condition,
                         std::chrono::milliseconds timeout);

    // The frame count rises over each of the periods.
    void expectFramesRise(int periods, std::chrono::milliseconds period, size_t leastPerPeriod);
    // The HEVC Main 10 capture's service decodes and its pictures keep
    // coming, paced by the graph's own clock (it has no sound).
    void expectHevcMain10CapturePlays();
    // Two loops of a demo service: pictures keep coming, the audio clock
    // runs with the clock the sound plays on and frames come within 100 ms
    // of it.
    void expectPlaysInStepWithTheAudioClock();
    // How many milliseconds the audio clock is behind the installed clock.
    int64_t audioClockBehind(IReferenceClock *clock);

    os::ScopedTestClock clock_;
    ReceiverRig *rig_ = nullptr;
    TimedSink sink_;
    std::unique_ptr<WallTimePump> pump_;

private:
    void postWindow();
};

// A service of the demo band.
using DemoServiceChoice = std::function<bool(const demomux::DemoService &)>;

// What the zapper needs to play a demo service.
struct DemoServicePick {
    ServiceKey key;
    uint8_t serviceType;
    uint8_t plpId;
};
// The first service of the band the choice takes.
std::optional<DemoServicePick> FindDemoService(const DemoServiceChoice &choice);

// The receiver on the demo band's stick, started in SetUp.
template <typename Base> class DemoBandPlaybackOn : public DemoBandTestOn<Base> {
protected:
    void SetUp() override {
        DemoBandTestOn<Base>::SetUp();
        if (this->IsSkipped() || this->HasFatalFailure()) {
            return;
        }
        std::string error;
        auto config = vstick::loadVirtualStickConfig(this->folder_ + "/stick.json", &error);
        ASSERT_TRUE(config) << error;
        this->startReceiver(*config);
    }

    // The first service of the band with the video.
    void playDemo(demomux::Video video) {
        playDemoWhere(
            [video](const demomux::DemoService &service) { return service.video == video; });
    }
    // The first service of the band the choice takes.
    void playDemoWhere(const DemoServiceChoice &choice);
};

template <typename Base>
void DemoBandPlaybackOn<Base>::playDemoWhere(const DemoServiceChoice &choice) {
    const std::optional<DemoServicePick> pick = FindDemoService(choice);
    ASSERT_TRUE(pick) << "no such service in the demo band";
    this->play(pick->key, pick->serviceType, pick->plpId);
}

} // namespace tavello::test

#endif
