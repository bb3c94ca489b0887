// Start of the USB link: the start-up reset, the first reports and the checks
// that follow device-change notices.
#include "usb_link_harness.h"

#include "device_change_notice.h"
#include "runtime/event.h"
#include "stick_identity.h"
#include "wait_until.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <functional>
#include <future>
#include <thread>

namespace tavello::test {
namespace {

using namespace std::chrono_literals;

TEST_F(UsbLinkTest, NoStickAtStartReportsOutOnceAndNeverIn) {
    StartLink(false);
    LinkReports seen = WaitForReports(1, 1);
    Advance(3000);
    ASSERT_TRUE(ThreadsSettled("3 s of checks without a stick"));
    seen = Reports();
    EXPECT_EQ(std::vector<int>{UCAM_STICK_OUT}, seen.states);
    EXPECT_EQ(std::vector<int>{EVENT_STICK_OUT}, seen.events);
    EXPECT_EQ(0u, device_->transferCount(usb::kStickTsInEndpoint));
}

TEST_F(UsbLinkTest, StickPluggedLaterIsReportedInAfterItsNotice) {
    StartLink(false);
    WaitForReports(1, 1);
    device_->plug();
    LinkReports seen = WaitForReports(2, 2);
    EXPECT_EQ((std::vector<int>{UCAM_STICK_OUT, UCAM_STICK_IN}), seen.states);
    EXPECT_EQ((std::vector<int>{EVENT_STICK_OUT, EVENT_STICK_IN}), seen.events);
}

TEST_F(UsbLinkTest, StickPresentAtStartIsQuietWhileItReenumerates) {
    StartLink(true);
    ASSERT_TRUE(clock_->waitForSleepers(3)) << "start-up check, TS reader, stick's return";
    ASSERT_TRUE(ThreadsSettled("the start-up reset"));
    EXPECT_TRUE(Reports().states.empty());
    EXPECT_TRUE(Reports().events.empty());
    EXPECT_EQ(0u, device_->enumeration()) << "the start-up reset took the stick away";

    LinkReports seen = AdvanceUntilReports(1, 1, 1000);
    EXPECT_EQ(std::vector<int>{UCAM_STICK_IN}, seen.states);
    EXPECT_EQ(std::vector<int>{EVENT_STICK_IN}, seen.events);
    // The start-up checks end without a further report.
    Advance(1000);
    ASSERT_TRUE(ThreadsSettled("the start-up checks"));
    EXPECT_EQ(1u, Reports().events.size());
}

TEST_F(UsbLinkTest, StickNotBackAfterStartupResetIsOutAfterTheTwentiethCheck) {
    vstick::VirtualStickConfig config;
    config.resetMs = 60000;
    device_ = vstick::VirtualStickDevice::create(config);
    StartLink(true);
    ASSERT_TRUE(clock_->waitForSleepers(3)) << "start-up check, TS reader, stick's return";
    Advance(9500);
    ASSERT_TRUE(ThreadsSettled("9.5 s of checks"));
    EXPECT_TRUE(Reports().events.empty()) << "19 checks, 9.5 s";
    LinkReports seen = AdvanceUntilReports(1, 1, 1000);
    EXPECT_EQ(std::vector<int>{UCAM_STICK_OUT}, seen.states);
    EXPECT_EQ(std::vector<int>{EVENT_STICK_OUT}, seen.events);
}

TEST_F(UsbLinkTest, SecondCheckWithTheStickOpenReportsNothing) {
    StartWithStickIn();
    UsbStick_NotifyStatus();
    UsbStick_NotifyStatus();
    EXPECT_EQ(1, Ucam_DevInit());
    ASSERT_TRUE(ThreadsSettled("the second check"));
    EXPECT_EQ(1u, Reports().states.size());
    EXPECT_EQ(1u, Reports().events.size());
}

// The stick's arrival notice was heard before the link's start-up reset,
// and its check opened the stick: the reset kills that handle. The link
// closes it, reports the stick out, and opens it anew, so that its
// transfers reach the stick again instead of failing for ever.
TEST_F(UsbLinkTest, AStickOpenedBeforeTheStartupResetIsOpenedAgainAfterIt) {
    StartLink(true, true);
    // Its check may have reported the stick in before the reset.
    const auto outThenIn = [](const std::vector<int> &seen, int out, int in) {
        return seen.size() >= 2 && seen[seen.size() - 2] == out && seen.back() == in;
    };
    ASSERT_TRUE(AdvanceUntil(
        [&] {
            const LinkReports seen = Reports();
            return outThenIn(seen.states, UCAM_STICK_OUT, UCAM_STICK_IN) &&
                   outThenIn(seen.events, EVENT_STICK_OUT, EVENT_STICK_IN);
        },
        20000));
    auto read = std::async(std::launch::async, [] {
        uint8_t buffer[64];
        uint32_t length = sizeof(buffer);
        return Ucam_BulkReadCi(buffer, &length, 50);
    });
    ASSERT_TRUE(AdvanceUntil(
        [&] { return read.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }, 5000));
    EXPECT_NE(-ENODEV, read.get()) << "the link reads on the handle the reset killed";
}

// A check that runs only after the stick left and came back finds it under a
// new address while the old handle still looks open, and every transfer on
// that handle fails. The link reports the stick out and in and opens it
// anew.
TEST_F(UsbLinkTest, ACheckAfterTheStickLeftAndCameBackOpensItAnew) {
    StartWithStickIn();
    Advance(1000); // past the start-up checks
    struct Case {
        const char *how;
        std::function<void()> leaveAndComeBack;
    };
    const Case cases[] = {
        // Only its return raises a notice.
        {"reset by another program",
         [&] {
             device_->reset();
             EXPECT_TRUE(AdvanceUntil([&] { return device_->enumeration() != 0; }, 1000));
         }},
        // Both notices wait behind a busy task until the stick is back.
        {"unplugged and plugged in before a check",
         [&] {
             desktop::setDeviceChangeSink(nullptr);
             device_->unplug();
             device_->plug();
             UsbStick_NotifyStatus();
             UsbStick_NotifyStatus();
         }},
    };
    for (const Case &c : cases) {
        LinkReports expected = Reports();
        expected.states.insert(expected.states.end(), {UCAM_STICK_OUT, UCAM_STICK_IN});
        expected.events.insert(expected.events.end(), {EVENT_STICK_OUT, EVENT_STICK_IN});
        c.leaveAndComeBack();
        LinkReports seen =
            AdvanceUntilReports(expected.states.size(), expected.events.size(), 1000);
        EXPECT_EQ(expected.states, seen.states) << c.how;
        EXPECT_EQ(expected.events, seen.events) << c.how;
        uint8_t spdu[4] = {0x91, 0x01, 0x01, 0x00};
        auto write =
            std::async(std::launch::async, [&] { return Ucam_BulkWriteCi(spdu, 4, 1000); });
        ASSERT_TRUE(AdvanceUntil(
            [&] { return write.wait_for(std::chrono::seconds(0)) == std::future_status::ready; },
            2000));
        EXPECT_EQ(4, write.get()) << c.how;
    }
}

// The CI stack registers its stick-state callback from a task of its own,
// which may run only after the stick was found: the state reported so far
// is handed to it at once.
TEST_F(UsbLinkTest, ACallbackRegisteredAfterTheStickCameInLearnsThatItIsIn) {
    StartWithStickIn();
    static std::atomic<int> told{-1};
    Ucam_SetStickStateCallback([](uint8_t state) { told = state; });
    EXPECT_EQ(UCAM_STICK_IN, told.load());
}

TEST_F(UsbLinkTest, TsCallbackIsReplacedOnlyByAnotherNonNullOne) {
    auto first = [](const uint8_t *, uint32_t) {};
    auto second = [](const uint8_t *, uint32_t) {};
    EXPECT_EQ(nullptr, Ucam_SetTsCallback(first));
    EXPECT_EQ(+first, Ucam_SetTsCallback(nullptr));
    EXPECT_EQ(+first, Ucam_SetTsCallback(second));
    EXPECT_EQ(+second, Ucam_SetTsCallback(second));
}

// No backend is installed: libusb 0.1, and no stick is plugged in where the
// tests run.
TEST(UsbLinkOnLibusb, NoStickReportsOutOnce) {
    unsetenv("TAVELLO_VIRTUAL_STICK");
    os::ScopedTestClock clock;
    StartReceiverRuntime();
    Ucam_Start();
    LinkReports seen = WaitForReports(1, 1);
    ASSERT_TRUE(ThreadsSettled("the first report"));
    seen = Reports();
    EXPECT_EQ(std::vector<int>{UCAM_STICK_OUT}, seen.states);
    EXPECT_EQ(std::vector<int>{EVENT_STICK_OUT}, seen.events);
}

} // namespace
} // namespace tavello::test
