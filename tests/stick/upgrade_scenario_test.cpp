// The stick software upgrade end to end on the virtual stick: the stick
// asks for a new version, the user interface gives the image's parameters
// and reports the download, message 19 brings the trigger, the stick
// restarts into its loader, the user interface gives the parameters again
// after event 18, and every block the loader asks for is served and checked
// against the image file.
#include "stick_app_rig.h"

#include "upgrade_test_data.h"

#include "runtime/event.h"
#include "stick/app/upgrade.h"
#include "test_clock.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace tavello::test;
using Bytes = std::vector<uint8_t>;

const std::string kNewerImage = "165#2#3#0#106";
constexpr uint16_t kBlockLength = 4096;

// What the receiver's stick-state handlers tell the upgrade.
void stickStateToUpgrade(uint32_t, uint32_t eventId, void *, void *, uint32_t) {
    SAS_UPGRADE_SendMsg(
        eventId == EVENT_STICK_OUT ? SAS_UPGRADE_CMD_RESET : SAS_UPGRADE_CMD_SAS_READY, nullptr, 0);
}

class UpgradeScenario : public ::testing::Test {
protected:
    void SetUp() override {
        EVENT_RegisterNotifyCallback(stickStateToUpgrade, nullptr, EVENT_MODULE_RECEIVER,
                                     EVENT_STICK_OUT);
        EVENT_RegisterNotifyCallback(stickStateToUpgrade, nullptr, EVENT_MODULE_RECEIVER,
                                     EVENT_STICK_READY);
        ui_.install({EVENT_STICK_UPDATE_AVAILABLE, EVENT_STICK_RUN_LOADER,
                     EVENT_STICK_UPGRADE_STATUS, EVENT_NO_UPGRADE_SW, EVENT_STICK_TRIGGER_STATUS});
        ASSERT_EQ(0, SASUPGRADE_Init());
    }

    void fromUi(uint32_t command, const std::string &text) {
        ASSERT_EQ(1, SAS_UPGRADE_SendMsg(command, text.data(), static_cast<uint32_t>(text.size())));
    }

    bool events(uint32_t id, size_t n) {
        return app_.advanceUntil([&] { return ui_.count(id) >= n; });
    }

    tavello::os::ScopedTestClock clock_;
    StickAppRig app_{*clock_};
    UiTestController &ui_ = app_.ui();
};

TEST_F(UpgradeScenario, TheLoaderGetsEveryBlockOfTheImage) {
    const UpgradeImage image = WriteUpgradeImage("image.bin", 5 * kBlockLength + 1000);
    app_.app().offerUpgrade({image.path, kBlockLength, 2});
    app_.start();

    // Identity, then the stick's request: no image yet.
    ASSERT_TRUE(events(EVENT_NO_UPGRADE_SW, 1));
    fromUi(SAS_UPGRADE_CMD_NOTIFY_NEW_SW_PARAM, kNewerImage);
    ASSERT_TRUE(events(EVENT_STICK_UPDATE_AVAILABLE, 1));
    EXPECT_EQ(Bytes{1}, ui_.events(EVENT_STICK_UPDATE_AVAILABLE)[0].payload);
    fromUi(SAS_UPGRADE_CMD_FINISH_TO_DOWNLOAD_NEW_SW, image.path);

    // Message 19, the trigger, and the stick restarts as its loader.
    ASSERT_TRUE(events(EVENT_STICK_TRIGGER_STATUS, 1));
    EXPECT_EQ(Bytes{1}, ui_.events(EVENT_STICK_TRIGGER_STATUS)[0].payload);
    ASSERT_TRUE(app_.readyEvents(2));
    EXPECT_TRUE(app_.app().loaderReport().running);

    // The loader announces itself; the parameters were lost with the stick.
    ASSERT_TRUE(events(EVENT_NO_UPGRADE_SW, 2));
    ASSERT_FALSE(ui_.events(EVENT_STICK_RUN_LOADER).empty());
    EXPECT_EQ(Bytes{1}, ui_.events(EVENT_STICK_RUN_LOADER).back().payload);
    fromUi(SAS_UPGRADE_CMD_NOTIFY_NEW_SW_PARAM, kNewerImage);

    ASSERT_TRUE(events(EVENT_STICK_UPGRADE_STATUS, 1));
    EXPECT_EQ(Bytes{1}, ui_.events(EVENT_STICK_UPGRADE_STATUS)[0].payload);
    const tavello::vstick::LoaderReport report = app_.app().loaderReport();
    EXPECT_EQ(std::optional<uint8_t>(12), report.endCommand);
    EXPECT_EQ(6u, report.blocksMatched);
    EXPECT_EQ(8u, report.timeAnswer.size());
    EXPECT_EQ(1u, ui_.count(EVENT_STICK_UPDATE_AVAILABLE)); // the loader needs no new verdict
}

// A download that is not the image the stick expects: the loader finds the
// first block wrong and reports a failure with its code.
TEST_F(UpgradeScenario, ALoaderThatFindsAWrongBlockReportsFailure) {
    const UpgradeImage expected = WriteUpgradeImage("expected.bin", 2 * kBlockLength);
    const UpgradeImage other = WriteUpgradeImage("other.bin", 2 * kBlockLength, 5);
    app_.app().offerUpgrade({expected.path, kBlockLength, 2});
    app_.start();
    ASSERT_TRUE(events(EVENT_NO_UPGRADE_SW, 1));
    fromUi(SAS_UPGRADE_CMD_NOTIFY_NEW_SW_PARAM, kNewerImage);
    fromUi(SAS_UPGRADE_CMD_FINISH_TO_DOWNLOAD_NEW_SW, other.path);
    ASSERT_TRUE(events(EVENT_NO_UPGRADE_SW, 2));
    fromUi(SAS_UPGRADE_CMD_NOTIFY_NEW_SW_PARAM, kNewerImage);

    ASSERT_TRUE(events(EVENT_STICK_UPGRADE_STATUS, 1));
    EXPECT_EQ((Bytes{0, 0, 0, 0, tavello::vstick::kBlockDiffers}),
              ui_.events(EVENT_STICK_UPGRADE_STATUS)[0].payload);
    EXPECT_EQ(std::optional<uint8_t>(11), app_.app().loaderReport().endCommand);
}

} // namespace
