// Runs the USB link against the virtual stick on a test clock and records
// what it reports: stick-state callbacks, stick events and stream bytes.
#ifndef TAVELLO_TESTS_STICK_USB_LINK_HARNESS_H
#define TAVELLO_TESTS_STICK_USB_LINK_HARNESS_H

#include "stick/link/usb_link.h"
#include "test_clock.h"
#include "virtual_stick_device.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <vector>

namespace tavello::test {

// What the link reported, in order. Callbacks and events are kept apart:
// events reach their callback later, on the task "Event".
struct LinkReports {
    std::vector<int> states;
    std::vector<int> events; // EVENT_STICK_IN / EVENT_STICK_OUT
};

LinkReports Reports();
// Waits (real time) until at least so many states and events were reported.
LinkReports WaitForReports(size_t states, size_t events,
                           std::chrono::milliseconds timeout = std::chrono::seconds(10));
// Runtime, event bus and recorders, without a USB backend choice.
void StartReceiverRuntime();

class UsbLinkTest : public ::testing::Test {
protected:
    void SetUp() override;
    // Pulls the stick out before the test clock goes, so that nothing
    // streams against the real clock while the process ends.
    void TearDown() override;

    // Installs the virtual stick as the backend and starts the link; with
    // openedFirst a check opens the plugged stick before the link starts.
    void StartLink(bool stickPlugged, bool openedFirst = false);
    // Starts with the stick plugged and waits until it is reported in.
    void StartWithStickIn();
    // Moves the test clock on in steps, letting the link's threads run.
    void Advance(uint64_t ms, uint64_t stepMs = 100);
    // Moves the clock on in steps of 100 ms until so many states and events
    // were reported, for at most maxMs. Each step is looked at once every
    // other thread waits (quiet_threads.h), however long a loaded machine
    // keeps the link's threads from the processor.
    LinkReports AdvanceUntilReports(size_t states, size_t events, uint64_t maxMs);
    // The same until done() holds; whether it did.
    bool AdvanceUntil(const std::function<bool()> &done, uint64_t maxMs);

    os::ScopedTestClock clock_;
    std::shared_ptr<vstick::VirtualStickDevice> device_;
};

} // namespace tavello::test

#endif
