// The virtual stick under the USB link, for the CI stack's tests.
#include "stick_rig.h"

#include "quiet_threads.h"

#include "cistack/itc.h"
#include "device_change_notice.h"
#include "runtime/event.h"
#include "runtime/sm_task.h"
#include "stick/link/usb_link.h"
#include "usb_backend_choice.h"
#include "virtual_usb_backend.h"

#include <chrono>
#include <mutex>

namespace tavello::test {

namespace {

// A thread that never waits cannot hold the clock for longer than this.
constexpr auto kQuietLimit = std::chrono::milliseconds(1000);

struct EventLog {
    std::mutex mutex;
    std::vector<int> events;
};

EventLog &eventLog() {
    static EventLog &log = *new EventLog;
    return log;
}

void recordStickEvent(uint32_t, uint32_t eventId, void *, void *, uint32_t) {
    std::lock_guard<std::mutex> lock(eventLog().mutex);
    eventLog().events.push_back(static_cast<int>(eventId));
}

// What the main window does on the platform's device-change notice.
void checkStick() {
    UsbEvent_SendMsg(USB_EVENT_CMD_CHECK_DEVICE);
}

} // namespace

uint32_t createStackTask(const char *name, void (*body)(void *), uint32_t aid) {
    return SM_CreateTask(name, body, nullptr, 0, 0x20000, 80, QUEUE_WAIT, sizeof(xmsg),
                         ITC_QUEUE_SLOTS, 1, aid);
}

StickRig::StickRig(os::TestClock &clock, std::vector<vstick::SessionStep> script,
                   vstick::VirtualStickConfig config)
    : clock_(clock), device_(vstick::VirtualStickDevice::create(std::move(config))),
      module_(new vstick::CiSessionModule(std::move(script))) {
    SM_Init();
    EVENT_Init();
    EVENT_RegisterNotifyCallback(recordStickEvent, nullptr, EVENT_MODULE_UI, EVENT_STICK_IN);
    EVENT_RegisterNotifyCallback(recordStickEvent, nullptr, EVENT_MODULE_UI, EVENT_STICK_OUT);
    device_->attachModule(module_);
    // The link's threads use the backend until the process ends.
    usb::setBackend(new vstick::VirtualUsbBackend(device_));
    desktop::setDeviceChangeSink(checkStick);
}

void StickRig::startLink(bool stickPlugged) {
    if (stickPlugged) {
        device_->plug();
    }
    Ucam_Start();
}

// A step of the test clock is taken only once the receiver has handled
// what the step before brought: the step wakes the threads it concerns (the
// stick's stream and transfers through their clock watch), and every other
// thread must then wait (for a message, a lock, a time or a transfer). A busy machine slows the
// scenario down instead of letting time run ahead of an answer on its way through the tasks.
bool StickRig::advanceUntil(const std::function<bool()> &condition, uint64_t maxMs,
                            uint64_t stepMs) {
    for (uint64_t waited = 0; !condition(); waited += stepMs) {
        if (waited >= maxMs) {
            return condition();
        }
        clock_.advanceInSteps(stepMs, stepMs);
        settle();
    }
    return true;
}

void StickRig::settle() {
    os::WaitForOtherThreads(kQuietLimit);
}

std::vector<int> StickRig::stickEvents() const {
    std::lock_guard<std::mutex> lock(eventLog().mutex);
    return eventLog().events;
}

} // namespace tavello::test
