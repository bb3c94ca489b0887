// The device-change notice: recognising the stick in udev and sysfs texts,
// and the sysfs poll used where no udev monitor runs.
#include "device_change_notice.h"
#include "stick_product_match.h"
#include "sysfs_stick_poller.h"
#include "test_clock.h"
#include "udev_stick_monitor.h"
#include "wait_until.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <thread>
#include <unistd.h>

namespace tavello::desktop {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

// Checks how the stick is recognised by its USB ids, and how the sysfs poller reports its coming
// and going. The matchers are pure functions on texts. The poller test builds a false sysfs tree
// in a temporary folder, adds and removes device folders there, and moves a test clock forward so
// that a poll falls due without real waiting. Notices arrive through a global sink that increments
// a shared counter, which the test reads once the threads have settled.
TEST(StickProductMatch, UdevProductProperty) {
    struct Case {
        const char *product;
        bool stick;
    };
    // The property is vendor/product/revision in hexadecimal without leading zeros, so 813 stands
    // for product 0813. Letter case does not matter and the revision may vary, but all three parts
    // must be there.
    const Case cases[] = {
        {"2012/813/100", true},  {"29df/280/0", true},  {"29DF/280/1", true},
        {"2012/814/100", false}, {"1d6b/2/515", false}, {"2012/813", false},
        {"2012", false},         {"", false},           {"x2012/813/1", false},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(c.stick, isStickProductProperty(c.product)) << c.product;
    }
    EXPECT_FALSE(isStickProductProperty(nullptr));
}

TEST(StickProductMatch, UdevEventsAreAddAndRemoveOfTheStick) {
    EXPECT_TRUE(isStickUdevEvent("add", "2012/813/100"));
    EXPECT_TRUE(isStickUdevEvent("remove", "29df/280/100"));
    // A bind of the same stick does not count, although its ids match.
    EXPECT_FALSE(isStickUdevEvent("bind", "2012/813/100"));
    EXPECT_FALSE(isStickUdevEvent("add", "1d6b/2/515"));
    EXPECT_FALSE(isStickUdevEvent(nullptr, "2012/813/100"));
}

TEST(StickProductMatch, SysfsIdAttributes) {
    // The sysfs attributes are four digits long, unlike the udev property, and may end in a line
    // feed; other text after the digits is refused.
    EXPECT_TRUE(isStickIdAttributes("2012\n", "0813\n"));
    EXPECT_TRUE(isStickIdAttributes("29df", "0280"));
    EXPECT_FALSE(isStickIdAttributes("2012\n", "0814\n"));
    EXPECT_FALSE(isStickIdAttributes("", ""));
    EXPECT_FALSE(isStickIdAttributes("2012 junk", "0813"));
}

// Atomic because the poller may call the sink from a thread of its own. Nothing sets it back to
// zero, so a second test on this fixture in the same process would start from the count of the
// first.
std::atomic<int> notices{0};

void countNotice() {
    ++notices;
}

class SysfsPollerTest : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(root_);
        // A device with other ids is there from the start, so the poller has something to look at
        // and reject.
        AddDevice("1-1", "1d6b", "0002");
        setDeviceChangeSink(countNotice);
    }
    void TearDown() override { fs::remove_all(root_); }

    void AddDevice(const std::string &name, const char *vendor, const char *product) {
        fs::create_directories(root_ / name);
        std::ofstream(root_ / name / "idVendor") << vendor << "\n";
        std::ofstream(root_ / name / "idProduct") << product << "\n";
    }
    int NoticesAfter(uint64_t ms) {
        // The order matters: the clock makes the poll due, the wait lets it finish, and only then
        // does the counter tell its result.
        clock_->advance(ms);
        EXPECT_TRUE(test::ThreadsSettled("a poll"));
        return notices.load();
    }

    os::ScopedTestClock clock_;
    // The process id keeps test runs at the same time from sharing a tree.
    fs::path root_ = fs::path(::testing::TempDir()) / ("sysfs-usb-" + std::to_string(getpid()));
};

TEST_F(SysfsPollerTest, PostsWhenTheStickComesOrGoesAtTheNextPoll) {
    std::unique_ptr<DeviceChangeSource> poller = startSysfsStickPoller(root_.string());
    // The poller must be asleep on the test clock before time moves; an advance made earlier would
    // not count towards its first interval.
    ASSERT_TRUE(clock_->waitForSleepers(1));
    EXPECT_EQ(0, NoticesAfter(2000)) << "another device only";

    AddDevice("1-2", "2012", "0813");
    // 1999 ms is one short of the interval and the next millisecond completes it, which pins the
    // poll to 2000 ms.
    EXPECT_EQ(0, NoticesAfter(1999));
    EXPECT_EQ(1, NoticesAfter(1));
    EXPECT_EQ(1, NoticesAfter(2000)) << "still there: no change";

    fs::remove_all(root_ / "1-2");
    EXPECT_EQ(2, NoticesAfter(2000));

    // Destroying the source ends the polling, so the stick added next goes unnoticed and the count
    // stays at 2.
    poller.reset();
    AddDevice("1-3", "29df", "0280");
    EXPECT_EQ(2, NoticesAfter(2000)) << "stopped";
}

TEST(SysfsStick, MissingFolderHasNoStick) {
    EXPECT_FALSE(sysfsHasStick("/nonexistent/usb"));
}

} // namespace
} // namespace tavello::desktop
