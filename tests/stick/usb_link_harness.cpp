#include "usb_link_harness.h"

#include "device_change_notice.h"
#include "quiet_threads.h"
#include "runtime/event.h"
#include "runtime/sm.h"
#include "usb_backend_choice.h"
#include "virtual_stick_fixture.h"
#include "virtual_usb_backend.h"

#include <condition_variable>
#include <mutex>

namespace tavello::test {

namespace {

std::mutex &reportLock() {
    static std::mutex &lock = *new std::mutex;
    return lock;
}

std::condition_variable &reported() {
    static std::condition_variable &changed = *new std::condition_variable;
    return changed;
}

LinkReports &reports() {
    static LinkReports &all = *new LinkReports;
    return all;
}

void recordState(uint8_t state) {
    std::lock_guard<std::mutex> lock(reportLock());
    reports().states.push_back(state);
    reported().notify_all();
}

void recordEvent(uint32_t, uint32_t eventId, void *, void *, uint32_t) {
    std::lock_guard<std::mutex> lock(reportLock());
    reports().events.push_back(static_cast<int>(eventId));
    reported().notify_all();
}

constexpr int kSleepersDuringStartupReset = 3;
// A thread that never waits cannot hold a step for longer than this.
constexpr auto kQuietLimit = std::chrono::milliseconds(1000);

// What the main window will do on the platform's device-change notice.
void checkStick() {
    UsbEvent_SendMsg(USB_EVENT_CMD_CHECK_DEVICE);
}

} // namespace

LinkReports Reports() {
    std::lock_guard<std::mutex> lock(reportLock());
    return reports();
}

LinkReports WaitForReports(size_t states, size_t events, std::chrono::milliseconds timeout) {
    std::unique_lock<std::mutex> lock(reportLock());
    reported().wait_for(lock, timeout, [&] {
        return reports().states.size() >= states && reports().events.size() >= events;
    });
    return reports();
}

void StartReceiverRuntime() {
    SM_Init();
    EVENT_Init();
    EVENT_RegisterNotifyCallback(recordEvent, nullptr, EVENT_MODULE_UI, EVENT_STICK_IN);
    EVENT_RegisterNotifyCallback(recordEvent, nullptr, EVENT_MODULE_UI, EVENT_STICK_OUT);
    Ucam_SetStickStateCallback(recordState);
}

void UsbLinkTest::SetUp() {
    StartReceiverRuntime();
    TsPacketiser packetiser;
    TsPackets packets;
    for (int i = 0; i < 64; ++i) {
        packets.push_back(packetiser.Payload(0x100, i == 0, Bytes(184, static_cast<uint8_t>(i))));
    }
    device_ = vstick::VirtualStickDevice::create(
        OneMultiplexConfig(WriteTsFile("link.ts", packets), kOnePacketPerMs));
}

void UsbLinkTest::TearDown() {
    desktop::setDeviceChangeSink(nullptr);
    device_->unplug();
}

void UsbLinkTest::StartLink(bool stickPlugged, bool openedFirst) {
    // The link's threads use the backend until the process ends.
    usb::setBackend(new vstick::VirtualUsbBackend(device_));
    if (stickPlugged) {
        device_->plug();
    }
    if (openedFirst) {
        ASSERT_EQ(1, Ucam_DevInit());
    }
    desktop::setDeviceChangeSink(checkStick);
    Ucam_Start();
}

void UsbLinkTest::StartWithStickIn() {
    StartLink(true);
    // The start-up reset: the stick is back after 200 ms and its notice
    // opens it. Sleeping on the clock by then: the monitor's first check,
    // the TS reader's retry and the stick's return.
    ASSERT_TRUE(clock_->waitForSleepers(kSleepersDuringStartupReset));
    ASSERT_EQ(0u, device_->enumeration());
    LinkReports seen = AdvanceUntilReports(1, 1, 1000);
    ASSERT_EQ(std::vector<int>{UCAM_STICK_IN}, seen.states);
    ASSERT_EQ(std::vector<int>{EVENT_STICK_IN}, seen.events);
}

void UsbLinkTest::Advance(uint64_t ms, uint64_t stepMs) {
    clock_->advanceInSteps(ms, stepMs);
}

LinkReports UsbLinkTest::AdvanceUntilReports(size_t states, size_t events, uint64_t maxMs) {
    AdvanceUntil(
        [&] {
            LinkReports seen = Reports();
            return seen.states.size() >= states && seen.events.size() >= events;
        },
        maxMs);
    return WaitForReports(states, events, std::chrono::milliseconds(100));
}

bool UsbLinkTest::AdvanceUntil(const std::function<bool()> &done, uint64_t maxMs) {
    constexpr uint64_t kStepMs = 100;
    // Threads that wait in the virtual stick are no sleepers of the clock:
    // the step's work has been done once every other thread waits, however
    // long a busy machine keeps them from the processor.
    auto settled = [&] {
        if (done()) {
            return true;
        }
        os::WaitForOtherThreads(kQuietLimit);
        return done();
    };
    for (uint64_t advanced = 0; advanced < maxMs; advanced += kStepMs) {
        if (settled()) {
            return true;
        }
        Advance(kStepMs);
    }
    return settled();
}

} // namespace tavello::test
