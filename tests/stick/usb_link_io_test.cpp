// Transfers of the USB link and the resets that follow failures: link writes
// with their zero-length packets, a write failure, a resume, unplugs and
// resets during reads, and closing while a transfer runs.
#include "usb_link_harness.h"

#include "device_change_notice.h"
#include "runtime/event.h"
#include "stick_identity.h"
#include "virtual_stick_fixture.h"
#include "wait_until.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <future>
#include <thread>

namespace tavello::test {
namespace {

using namespace std::chrono_literals;
using Transfers = std::vector<std::vector<uint8_t>>;

std::atomic<uint64_t> streamBytes{0};

void countStream(const uint8_t *, uint32_t length) {
    streamBytes += length;
}

template <typename Result> bool Ready(std::future<Result> &future, std::chrono::milliseconds wait) {
    return future.wait_for(wait) == std::future_status::ready;
}

// Waits (real time) until the device saw at least count transfers on the
// endpoint.
TEST_F(UsbLinkTest, LinkWriteOfWholePacketsEndsWithZeroLengthPacket) {
    StartWithStickIn();
    struct Case {
        uint32_t length;
        Transfers expected;
    };
    const Case cases[] = {
        {512, {std::vector<uint8_t>(512, 0x5A), {}}},
        {1024, {std::vector<uint8_t>(1024, 0x5A), {}}},
        {0, {{}, {}}},
        {511, {std::vector<uint8_t>(511, 0x5A)}},
    };
    Transfers expected;
    for (const Case &c : cases) {
        std::vector<uint8_t> data(c.length, 0x5A);
        EXPECT_EQ(static_cast<int>(c.length), Ucam_BulkWriteCi(data.data(), c.length, 1000))
            << c.length;
        expected.insert(expected.end(), c.expected.begin(), c.expected.end());
    }
    EXPECT_EQ(expected, device_->outTransfers());
}

TEST_F(UsbLinkTest, WriteFailureResetsTheStickThenStreamingResumes) {
    StartWithStickIn();
    ASSERT_TRUE(device_->lock(kTestFrequencyKhz));
    Ucam_SetTsCallback(countStream);
    // The stream reaches the callback on the reader's thread in real time.
    ASSERT_TRUE(AdvanceUntil([] { return streamBytes.load() > 0; }, 5000));

    int sleepers = clock_->sleepers();
    device_->failNextWrite();
    uint8_t spdu[4] = {0x91, 0x01, 0x01, 0x00};
    auto write = std::async(std::launch::async, [&] { return Ucam_BulkWriteCi(spdu, 4, 1000); });
    ASSERT_TRUE(clock_->waitForSleepers(sleepers + 2)) << "the writer's pause, the monitor's wait";
    Advance(7900);
    EXPECT_EQ(1u, Reports().events.size()) << "the reset takes 3000 + 5000 ms";
    ASSERT_TRUE(Ready(write, 1s));
    EXPECT_EQ(-EIO, write.get());

    LinkReports seen = AdvanceUntilReports(3, 3, 20000);
    EXPECT_EQ((std::vector<int>{UCAM_STICK_IN, UCAM_STICK_OUT, UCAM_STICK_IN}), seen.states);
    EXPECT_EQ((std::vector<int>{EVENT_STICK_IN, EVENT_STICK_OUT, EVENT_STICK_IN}), seen.events);

    uint64_t before = streamBytes.load();
    EXPECT_TRUE(AdvanceUntil([&] { return streamBytes.load() > before; }, 5000));
}

TEST_F(UsbLinkTest, ResumeResetsTheOpenStickAndTheNextCheckFindsItAgain) {
    StartWithStickIn();
    Advance(500);
    int sleepers = clock_->sleepers();
    UsbEvent_SendMsg(USB_EVENT_CMD_RESET);
    ASSERT_TRUE(clock_->waitForSleepers(sleepers + 1));
    // 3000 ms before the reset request and 3000 ms before the first reset.
    // The task's own check after 6000 ms may then find the stick gone and
    // report it; otherwise the reset reports it after 5000 ms more. Either
    // way the stick goes out and comes back once.
    Advance(5900);
    EXPECT_EQ(1u, Reports().events.size());
    LinkReports seen = AdvanceUntilReports(3, 3, 20000);
    Advance(6000);
    seen = Reports();
    EXPECT_EQ((std::vector<int>{UCAM_STICK_IN, UCAM_STICK_OUT, UCAM_STICK_IN}), seen.states);
    EXPECT_EQ((std::vector<int>{EVENT_STICK_IN, EVENT_STICK_OUT, EVENT_STICK_IN}), seen.events);
}

TEST_F(UsbLinkTest, UnplugFailsTheTsReadAtOnceAndTheReaderRetriesAfterSevenMs) {
    StartWithStickIn();
    // Nobody checks the stick, so the link keeps the dead handle and every
    // retry reaches the device.
    desktop::setDeviceChangeSink(nullptr);
    Advance(10, 1);
    ASSERT_TRUE(WaitForTransfers(*device_, usb::kStickTsInEndpoint, 1));
    uint64_t reads = device_->transferCount(usb::kStickTsInEndpoint);
    int sleepers = clock_->sleepers();

    device_->unplug();
    ASSERT_TRUE(clock_->waitForSleepers(sleepers + 1)) << "the failed read sleeps at once";
    Advance(6, 1);
    ASSERT_TRUE(ThreadsSettled("6 ms of the failed read's pause"));
    EXPECT_EQ(reads, device_->transferCount(usb::kStickTsInEndpoint));
    Advance(1, 1);
    EXPECT_TRUE(WaitForTransfers(*device_, usb::kStickTsInEndpoint, reads + 1));
}

TEST_F(UsbLinkTest, UnplugFailsTheCiReadAtOnceAndReturnsAfterTenMs) {
    StartWithStickIn();
    desktop::setDeviceChangeSink(nullptr);
    Advance(10, 1);
    int sleepers = clock_->sleepers();
    auto read = std::async(std::launch::async, [] {
        uint8_t buffer[8192];
        uint32_t length = sizeof buffer;
        return Ucam_BulkReadCi(buffer, &length, 5000);
    });
    ASSERT_TRUE(WaitForTransfers(*device_, usb::kStickCiInEndpoint, 1));

    device_->unplug();
    ASSERT_TRUE(clock_->waitForSleepers(sleepers + 2)) << "both readers pause at once";
    Advance(9, 1);
    EXPECT_FALSE(Ready(read, 50ms));
    Advance(1, 1);
    ASSERT_TRUE(Ready(read, 1s));
    EXPECT_EQ(-ENODEV, read.get());
}

TEST_F(UsbLinkTest, CloseWaitsForTheTransferInProgressAndRefusesNewOnes) {
    StartWithStickIn();
    desktop::setDeviceChangeSink(nullptr);
    device_->stallNextWrite();
    uint8_t spdu[4] = {0x91, 0x01, 0x01, 0x00};
    auto write = std::async(std::launch::async, [&] { return Ucam_BulkWriteCi(spdu, 4, 1000); });
    ASSERT_TRUE(WaitForTransfers(*device_, usb::kStickOutEndpoint, 1));

    auto close = std::async(std::launch::async, [] { Ucam_Close(); });
    EXPECT_FALSE(Ready(close, 100ms)) << "the stalled write still uses the device";
    uint8_t buffer[16];
    uint32_t length = sizeof buffer;
    EXPECT_EQ(-1, Ucam_BulkReadCi(buffer, &length, 1000));
    EXPECT_EQ(-1, Ucam_BulkWriteCi(spdu, 4, 1000));
    EXPECT_EQ(1u, device_->transferCount(usb::kStickOutEndpoint));

    // Each step waits until the other threads wait: a starved write thread
    // reaches its wait on the clock before the clock moves past it.
    EXPECT_TRUE(AdvanceUntil([&] { return Ready(close, 0ms); }, 1000));
    ASSERT_TRUE(AdvanceUntil([&] { return Ready(write, 0ms); }, 1000));
    EXPECT_EQ(-ETIMEDOUT, write.get());
}

// Unplugs and resets while the TS reader streams and a CI reader waits; the
// sanitizers watch for a transfer on a closed device.
TEST_F(UsbLinkTest, UnplugsAndResetsDuringReadsLeaveTheLinkWorking) {
    StartWithStickIn();
    ASSERT_TRUE(device_->lock(kTestFrequencyKhz));
    Ucam_SetTsCallback(countStream);
    std::atomic<bool> stop{false};
    auto ciReader = std::async(std::launch::async, [&] {
        while (!stop) {
            uint8_t buffer[8192];
            uint32_t length = sizeof buffer;
            if (Ucam_BulkReadCi(buffer, &length, 50) == -1) {
                std::this_thread::sleep_for(1ms);
            }
        }
    });
    for (int round = 0; round < 3; ++round) {
        Advance(300, 10);
        device_->reset();
        Advance(300, 10);
        device_->unplug();
        Advance(300, 10);
        device_->plug();
        Advance(300, 10);
    }
    // The check that the last plug's notice asked for, done now.
    UsbStick_NotifyStatus();
    ASSERT_EQ(UCAM_STICK_IN, Reports().states.back());
    size_t states = Reports().states.size();
    device_->failNextWrite();
    uint8_t spdu[4] = {0x91, 0x01, 0x01, 0x00};
    auto write = std::async(std::launch::async, [&] { return Ucam_BulkWriteCi(spdu, 4, 1000); });
    ASSERT_TRUE(AdvanceUntil([&] { return Ready(write, 0ms); }, 5000));
    EXPECT_EQ(-EIO, write.get());
    AdvanceUntilReports(states + 2, 0, 20000);
    stop = true;
    ASSERT_TRUE(AdvanceUntil([&] { return Ready(ciReader, 0ms); }, 5000));

    EXPECT_EQ(UCAM_STICK_IN, Reports().states.back());
    uint64_t before = streamBytes.load();
    EXPECT_TRUE(AdvanceUntil([&] { return streamBytes.load() > before; }, 5000));
}

} // namespace
} // namespace tavello::test
