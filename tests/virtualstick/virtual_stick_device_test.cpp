// The virtual stick's USB device: plug, unplug and reset, the device-change
// notice, OUT transfers with zero-length packets, the CI module's SPDUs on
// 0x82 and the broken-write commands.
#include "device_change_notice.h"
#include "stick_identity.h"
#include "test_clock.h"
#include "virtual_stick_device.h"
#include "virtual_stick_fixture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <future>
#include <mutex>
#include <thread>

namespace tavello::test {
namespace {

using namespace std::chrono_literals;
using vstick::VirtualStickDevice;

// Atomic because the notice can be raised on a thread other than the test's, as when the stick
// comes back after a reset.
std::atomic<int> notices{0};

void countNotice() {
    ++notices;
}

// A CI module that records what the device hands it.
class RecordingModule : public vstick::CiModule {
public:
    void plugged(vstick::CiModuleOutlet &outlet) override {
        std::lock_guard<std::mutex> lock(mutex_);
        // The outlet is kept only from plugged to unplugged, so send may be called only while the
        // stick is plugged in.
        outlet_ = &outlet;
        ++plugs;
    }
    void unplugged() override {
        std::lock_guard<std::mutex> lock(mutex_);
        outlet_ = nullptr;
        ++unplugs;
    }
    void hostTransfer(const uint8_t *data, size_t length) override {
        std::lock_guard<std::mutex> lock(mutex_);
        // The bytes are copied, so the record does not depend on the caller's buffer.
        transfers.emplace_back(data, data + length);
    }
    void send(std::vector<uint8_t> spdu) {
        // Holding the lock over the call keeps unplugged from clearing the outlet between its use
        // here and the queueing.
        std::lock_guard<std::mutex> lock(mutex_);
        outlet_->queueToHost(std::move(spdu));
    }

    int plugs = 0;
    int unplugs = 0;
    std::vector<std::vector<uint8_t>> transfers;

private:
    std::mutex mutex_;
    vstick::CiModuleOutlet *outlet_ = nullptr;
};

class VirtualStickDeviceTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The sink and the module are set before the plug, so the first plug already counts as one
        // notice and one call of plugged.
        desktop::setDeviceChangeSink(countNotice);
        device_->attachModule(&module_);
        device_->plug();
        enumeration_ = device_->enumeration();
    }

    // A read of 100 ms that times out on the clock, not before.
    void ExpectCiReadTimesOut() {
        // The count from before the read shows when it has arrived at the device. Only then may
        // the clock move, or the 100 ms would not be counted from the expected moment.
        uint64_t reads = device_->transferCount(usb::kStickCiInEndpoint);
        auto read = std::async(std::launch::async, [&] {
            uint8_t buffer[64];
            return ReadCi(buffer, sizeof buffer, 100);
        });
        ASSERT_TRUE(WaitForTransfers(*device_, usb::kStickCiInEndpoint, reads + 1));
        // At 99 ms the read must still wait, checked over 50 ms of real time; the 100th
        // millisecond ends it.
        clock_->advance(99);
        EXPECT_EQ(std::future_status::timeout, read.wait_for(50ms));
        clock_->advance(1);
        EXPECT_EQ(-ETIMEDOUT, read.get());
    }

    int ReadCi(uint8_t *buffer, int length, int timeoutMs) {
        return device_->hostRead(enumeration_, usb::kStickCiInEndpoint, buffer, length, timeoutMs);
    }

    os::ScopedTestClock clock_;
    std::shared_ptr<VirtualStickDevice> device_ = VirtualStickDevice::create({});
    RecordingModule module_;
    uint32_t enumeration_ = 0;
};

TEST_F(VirtualStickDeviceTest, PlugAndUnplugRaiseTheNoticeAndTellTheModule) {
    EXPECT_EQ(1, notices.load());
    EXPECT_EQ(1, module_.plugs);
    device_->unplug();
    EXPECT_EQ(2, notices.load());
    EXPECT_EQ(1, module_.unplugs);
    EXPECT_EQ(0u, device_->enumeration());
    // The fixture still holds the number from before the unplug, and a claim with it must find no
    // device.
    EXPECT_EQ(-ENODEV, device_->hostClaim(enumeration_));
}

TEST_F(VirtualStickDeviceTest, UnplugFailsWaitingReadsAtOnce) {
    auto ci = std::async(std::launch::async, [&] {
        uint8_t buffer[64];
        return ReadCi(buffer, sizeof buffer, 5000);
    });
    auto ts = std::async(std::launch::async, [&] {
        std::vector<uint8_t> buffer(188 * 256);
        return device_->hostRead(enumeration_, usb::kStickTsInEndpoint, buffer.data(),
                                 static_cast<int>(buffer.size()), 5000);
    });
    // Both reads must be waiting at the device before the unplug. The clock stands still in this
    // test, so their 5000 ms cannot run out and only the unplug can end them.
    ASSERT_TRUE(WaitForTransfers(*device_, usb::kStickCiInEndpoint, 1));
    ASSERT_TRUE(WaitForTransfers(*device_, usb::kStickTsInEndpoint, 1));
    device_->unplug();
    EXPECT_EQ(-ENODEV, ci.get());
    EXPECT_EQ(-ENODEV, ts.get());
}

TEST_F(VirtualStickDeviceTest, ResetVanishesForTheConfiguredTimeAndEnumeratesAgain) {
    EXPECT_EQ(0, device_->hostReset(enumeration_));
    EXPECT_EQ(0u, device_->enumeration());
    EXPECT_EQ(1, module_.unplugs);
    // The return after the reset waits on the test clock. Moving the clock before that wait has
    // begun would shift the 200 ms that the next steps divide into 199 and 1.
    ASSERT_TRUE(clock_->waitForSleepers(1));
    clock_->advance(199);
    // Lets the other threads come to rest first, so a stick that returned too early would be seen
    // by the checks that follow.
    ASSERT_TRUE(ThreadsSettled("199 ms of the reset"));
    EXPECT_EQ(0u, device_->enumeration());
    EXPECT_EQ(1, notices.load()) << "no notice while away";

    clock_->advance(1);
    // The clock releases another thread, which enumerates the stick in its own time, so the test
    // polls for up to a second of real time.
    WaitUntil(
        "the stick enumerated again", [&] { return device_->enumeration() != 0; },
        std::chrono::seconds(1));
    EXPECT_NE(0u, device_->enumeration());
    EXPECT_NE(enumeration_, device_->enumeration());
    // One notice from the first plug and one from the return; the disappearance adds none.
    EXPECT_EQ(2, notices.load());
    EXPECT_EQ(2, module_.plugs);
    EXPECT_EQ(-ENODEV, device_->hostClaim(enumeration_)) << "the old handle is dead";
}

TEST_F(VirtualStickDeviceTest, OutTransfersAreRecordedAndHandedToTheModule) {
    const uint8_t spdu[3] = {0x91, 0x01, 0x01};
    EXPECT_EQ(3, device_->hostWrite(enumeration_, usb::kStickOutEndpoint, spdu, 3, 1000));
    // A zero-length write succeeds with 0 bytes. It appears as an empty entry in the device's
    // record, while the module gets only the three bytes before it.
    EXPECT_EQ(0, device_->hostWrite(enumeration_, usb::kStickOutEndpoint, nullptr, 0, 1000));
    std::vector<std::vector<uint8_t>> recorded = {{0x91, 0x01, 0x01}, {}};
    EXPECT_EQ(recorded, device_->outTransfers());
    EXPECT_EQ(std::vector<std::vector<uint8_t>>{recorded[0]}, module_.transfers)
        << "zero-length packets stay with the device";
}

TEST_F(VirtualStickDeviceTest, EachCiReadReturnsOneQueuedSpduOrTimesOut) {
    module_.send({0x92, 0x07});
    module_.send({0x90, 0x02, 0x00, 0x01});
    uint8_t buffer[8192];
    // The buffer could hold both SPDUs, yet a read returns just one, in the order sent: 2 bytes,
    // then 4. The third read finds the queue empty and has to time out.
    ASSERT_EQ(2, ReadCi(buffer, sizeof buffer, 100));
    EXPECT_EQ(0x92, buffer[0]);
    ASSERT_EQ(4, ReadCi(buffer, sizeof buffer, 100));
    EXPECT_EQ(0x90, buffer[0]);
    ExpectCiReadTimesOut();

    // What was queued before an unplug is gone after it.
    module_.send({0x92, 0x07});
    device_->unplug();
    device_->plug();
    // A new plug gives a new enumeration. With the old number the read would fail with -ENODEV and
    // say nothing about the queue.
    enumeration_ = device_->enumeration();
    ExpectCiReadTimesOut();
}

TEST_F(VirtualStickDeviceTest, FailedAndStalledWritesReachNobody) {
    const uint8_t spdu[3] = {0x91, 0x01, 0x01};
    device_->failNextWrite();
    EXPECT_EQ(-EIO, device_->hostWrite(enumeration_, usb::kStickOutEndpoint, spdu, 3, 1000));

    device_->stallNextWrite();
    auto stalled = std::async(std::launch::async, [&] {
        return device_->hostWrite(enumeration_, usb::kStickOutEndpoint, spdu, 3, 1000);
    });
    // The failed write above counts as the first transfer, so the stalled one is the second.
    ASSERT_TRUE(WaitForTransfers(*device_, usb::kStickOutEndpoint, 2));
    clock_->advance(999);
    EXPECT_EQ(std::future_status::timeout, stalled.wait_for(50ms));
    clock_->advance(1);
    EXPECT_EQ(-ETIMEDOUT, stalled.get());

    // Neither the failed nor the stalled write leaves a trace in the device's record or at the
    // module.
    EXPECT_TRUE(device_->outTransfers().empty());
    EXPECT_TRUE(module_.transfers.empty());
    // Both commands hold for one write only, so this one goes through with no reset in between.
    EXPECT_EQ(3, device_->hostWrite(enumeration_, usb::kStickOutEndpoint, spdu, 3, 1000));
}

} // namespace
} // namespace tavello::test
