// The whole receiver against the virtual stick as the program starts it:
// the receiver start-up on the GUI thread with the controller's callback
// registration as its registration step, the recorder connected right after
// as the main window connects, and the test clock moved on by a pump. The
// receiver's tasks and the stick live until the process ends; the
// controller and the recorder go with this object.
#ifndef TAVELLO_TESTS_APP_LIVE_RECEIVER_H
#define TAVELLO_TESTS_APP_LIVE_RECEIVER_H

#include "clock_pump.h"
#include "controller_recorder.h"
#include "stick_rig.h"

#include "kv_controller.h"
#include "module_script_config.h"
#include "scripted_module.h"
#include "si/tuner_base_param.h"
#include "test_clock.h"

#include <functional>
#include <memory>
#include <string>

namespace tavello::test {

class LiveReceiver {
public:
    LiveReceiver(os::TestClock &clock, const vstick::VirtualStickConfig &stick,
                 const vstick::ModuleScriptConfig &module = {});
    // Stops the stream and lets the receiver finish what it was handling,
    // then destroys the recorder and the controller.
    ~LiveReceiver();

    // Runs the receiver start-up; returns once it has.
    void Start();
    // Plugs the stick in and waits for its private application (event 7).
    bool PlugAndWaitForStick();
    // Starts the automatic scan of the band (as the main window's search
    // command does) and waits until the controller reports 100 percent;
    // false when the command was not taken or the scan did not end in time.
    bool ScanWholeBand(int timeoutMs);
    // Locks the tuner on the PLP of the multiplex, as the zapper would.
    void Lock(uint32_t frequencyKhz, int plpId);
    // Destroys the recorder and the controller while the receiver runs on.
    void EndController();
    // Handles events until the condition holds or the test clock has moved
    // on by testMs: a step the receiver is given that much of its own time
    // for, however slowly a busy machine lets the clock move.
    bool WaitOnTestClock(const std::function<bool()> &condition, uint64_t testMs);

    KvController &Controller() { return *m_controller; }
    ControllerRecorder &Recorder() { return *m_recorder; }
    StickRig &Rig() { return *m_rig; }
    const ClockPump &Pump() const { return *m_pump; }
    vstick::ScriptedResources &Resources() { return m_resources; }
    vstick::PrivateApp &App() { return m_resources.sas->app(); }

private:
    static void RegisterUserInterface(void *context);

    // Both live until the process ends: the link's threads use them.
    StickRig *m_rig;
    vstick::ScriptedResources m_resources;
    std::unique_ptr<KvController> m_controller;
    std::unique_ptr<ControllerRecorder> m_recorder;
    std::unique_ptr<ClockPump> m_pump;
};

// A DVB-T2 tuning of a PLP (none chosen for a negative id).
TunerBaseParam T2Tuning(uint32_t frequencyKhz, int plpId);

} // namespace tavello::test

#endif
