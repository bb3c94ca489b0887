// The receiver started as the receiver start-up does it (runtime, timers,
// tuner, CI stack with the stick's private application, TS fan-out and
// demultiplexer, PSI/SI, guide, status monitors, caption glue, play task,
// zapper) against the virtual stick with its module scripts, on a test
// clock. The scan and the SI version monitor are the real ones, or the
// support library's recording stand-ins in a program that links
// recorded_scan_and_monitor.
#ifndef TAVELLO_TESTS_SUPPORT_RECEIVER_RECEIVER_RIG_H
#define TAVELLO_TESTS_SUPPORT_RECEIVER_RECEIVER_RIG_H

#include "stick_rig.h"
#include "ui_test_controller.h"

#include "scripted_module.h"
#include "si/dvb_service.h"
#include "si/epg_ingest.h"

#include <memory>
#include <mutex>

namespace tavello::test {

class ReceiverRig {
public:
    ReceiverRig(os::TestClock &clock, vstick::VirtualStickConfig config);

    // Starts the receiver, plugs the stick in and waits until its private
    // application is connected; false when it did not connect, or (a test
    // failure) when a rig of this process started it already.
    bool start();
    // The service goes into the original list.
    void addService(const dvb_service_t &service);
    void switchTo(const ServiceKey &key);
    bool advanceUntil(const std::function<bool()> &condition, uint64_t maxMs = 30000,
                      uint64_t stepMs = 10) {
        return rig_.advanceUntil(condition, maxMs, stepMs);
    }
    // Plays ms of the stream in steps, then waits until the receiver has
    // handled what it brought: every thread waits, and the guide's schedule
    // rows did not change while the threads were looked at. However long a
    // busy machine keeps the guide's tasks from the processor, they are
    // running or ready to run until then. The schedule rows then.
    int playIntoGuide(uint64_t ms, uint64_t stepMs);
    // Plays the capture loop after loop (loopMs each) until the schedule
    // rows stop growing (overlapping events keep replacing each other), at
    // most maxLoops times.
    void playIntoGuideUntilComplete(uint64_t loopMs, uint64_t stepMs, int maxLoops);

    vstick::PrivateApp &app() { return resources_.sas->app(); }
    vstick::VirtualStickDevice &device() { return rig_.device(); }
    vstick::CasScript &cas() { return *resources_.scripts.cas; }
    UiTestController &events() { return *events_; }
    // The lock commands (16-byte tuning records) the stick received.
    std::vector<std::vector<uint8_t>> lockCommands() const;
    // How many messages with the tag the stick received.
    size_t hostMessages(uint16_t tag) const;
    // The lock states that reached the status callback.
    std::vector<uint8_t> handedOnLockStates() const;

    struct GuideChange {
        EPG_EventChangeInfo_t info;
        uint32_t kind;
    };
    std::vector<GuideChange> guideChanges() const;

private:
    static void onStatus(const uint8_t *status, uint32_t length, void *context);
    static void onGuideChange(void *context, EPG_EventChangeInfo_t info, uint32_t kind);

    StickRig rig_;
    vstick::ScriptedResources resources_;
    UiTestController *events_ = nullptr;
    mutable std::mutex mutex_;
    std::vector<uint8_t> lockStates_;
    std::vector<GuideChange> guideChanges_;
};

} // namespace tavello::test

#endif
