// The virtual stick, with the module's session layer inside, behind the
// real USB link on a test clock; the CI stack's tasks run against it.
#ifndef TAVELLO_TESTS_SUPPORT_STICK_STICK_RIG_H
#define TAVELLO_TESTS_SUPPORT_STICK_STICK_RIG_H

#include "ci_session_module.h"
#include "test_clock.h"
#include "virtual_stick_device.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace tavello::test {

class StickRig {
public:
    // Runtime, event bus and the virtual stick as the USB backend; the stick
    // is not plugged yet. The module runs the given script; the device plays
    // the configuration's multiplexes.
    StickRig(os::TestClock &clock, std::vector<vstick::SessionStep> script,
             vstick::VirtualStickConfig config = {});

    // Starts the USB link; with the stick plugged it goes through the
    // link's start-up reset first.
    void startLink(bool stickPlugged);
    // Moves the test clock on in steps until the condition holds; false
    // when maxMs passed first. Each step waits until the receiver has
    // handled what the step before brought (settle()).
    bool advanceUntil(const std::function<bool()> &condition, uint64_t maxMs = 30000,
                      uint64_t stepMs = 10);
    // Returns once every other thread waits (quiet_threads.h); a move of the
    // test clock has woken the stick's threads already (their clock watch).
    static void settle();

    vstick::VirtualStickDevice &device() { return *device_; }
    // The module lives for the rest of the process: the device calls it
    // from the link's threads.
    vstick::CiSessionModule &module() { return *module_; }
    // EVENT_STICK_IN / EVENT_STICK_OUT seen so far.
    std::vector<int> stickEvents() const;

private:
    os::TestClock &clock_;
    std::shared_ptr<vstick::VirtualStickDevice> device_;
    vstick::CiSessionModule *module_;
};

// Creates one of the stack's tasks as the stack start does.
uint32_t createStackTask(const char *name, void (*body)(void *), uint32_t aid);

} // namespace tavello::test

#endif
