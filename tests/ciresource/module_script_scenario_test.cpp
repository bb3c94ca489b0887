// The host's resources against the module's scripts in the virtual stick,
// through the whole CI stack, with a recording controller in place of the
// user interface.
#include "capture_pmts.h"
#include "mmi_test_controller.h"
#include "stick_rig.h"
#include "streamkit/si_table_builder.h"

#include "ai_resource.h"
#include "ciresource/cas_resource.h"
#include "ciresource/dt_clock.h"
#include "ciresource/hc_resource.h"
#include "ciresource/mmi.h"
#include "ciresource/resource_proxy.h"
#include "cistack/cistack_main.h"
#include "scripted_module.h"

#include <gtest/gtest.h>

#include <mutex>

namespace {

using tavello::streamkit::Bytes;
using tavello::streamkit::PmtBody;
using tavello::streamkit::PmtSection;
using tavello::streamkit::PmtStream;
using tavello::test::CapturePmtSections;
using tavello::test::CapturesFolder;
using tavello::test::MmiTestController;
using tavello::test::ShownMenu;
using tavello::test::StickRig;
using namespace tavello::vstick;

const DT_SystemTime_t kPcTime = {2026, 1, 4, 1, 12, 0, 0};
// The order counts: the test compares this list as a whole with the profile the module received.
const std::vector<uint32_t> kHostProfile = {0x00010041, 0x00020041, 0x00030041, 0x00240041,
                                            0x00400041, 0x00961001, 0x00200041};

// A dialogue in three moves: choice 1 of the main menu leads to the entry "pin", and the answer to
// that enquiry leads to the close. The interval of 10 s and the CA system 0x0604 are what the
// date-time and CA tests build on.
ModuleScriptConfig ScenarioConfig() {
    ModuleScriptConfig config;
    config.application = {0x01, 0x1234, 0x5678, "Virtual CI+ CAM"};
    config.caSystemIds = {0x0604};
    config.dateTimeIntervalSeconds = 10;
    MmiEntry main;
    main.title = "CI+ main menu";
    main.subTitle = "Sub-title";
    main.bottom = "Bottom";
    main.items = {"Enter the CI+ PIN", "CI+ information"};
    main.next = {"pin"};
    MmiEntry pin;
    pin.kind = MmiEntry::Kind::Enquiry;
    pin.text = "PIN";
    pin.blind = true;
    pin.answerLength = 4;
    pin.nextOnAnswer = kCloseEntry;
    config.menus = {{kMainEntry, main}, {"pin", pin}};
    return config;
}

// Guards g_tunes, which the callback fills on the task hc while the test thread polls it.
std::mutex g_tunesLock;
std::vector<std::vector<uint32_t>> g_tunes; // the four ids and the aid

void recordTune(uint16_t networkId, uint16_t originalNetworkId, uint16_t tsId, uint16_t serviceId) {
    std::lock_guard<std::mutex> lock(g_tunesLock);
    g_tunes.push_back(
        {networkId, originalNetworkId, tsId, serviceId, SM_GetAidByTaskid(SM_GetCurrentTaskId())});
}

class ModuleScriptScenarioTest : public ::testing::Test {
protected:
    // Brings up both sides in order. The scripts are in the module, and the callbacks, the
    // receiver clock and the resource manager's task are set, before the stack starts; the link
    // comes last, so no exchange meets a half-built side. The number of sessions is what the
    // configuration should open: 7, or 6 with one step omitted.
    void start(const ModuleScriptConfig &config, size_t sessions) {
        scripts_ = makeModuleScripts(config);
        rig_ = std::make_unique<StickRig>(*clock_, moduleSessionSteps(config));
        installModuleScripts(rig_->module(), scripts_);
        controller_ = &MmiTestController::install();
        hc_set_tune_callback(recordTune);
        dt_set_utc_time(&kPcTime);
        cistack_set_rm_task(appproxy_task);
        ASSERT_EQ(0, cistack_main());
        rig_->startLink(true);
        ASSERT_TRUE(until([&] { return rig_->module().openSessions().size() == sessions; }));
    }

    // Moves the test clock on until the condition holds. The limit is in milliseconds of test
    // time, and false means it ran out.
    bool until(const std::function<bool()> &condition, uint64_t maxMs = 30000) {
        return rig_->advanceUntil(condition, maxMs);
    }

    // Becomes true once the host has stored the module's application information. Entering the
    // menu before that is refused with -1, so the menu test waits for this first.
    bool applicationKnown() {
        return until([] {
            ai_application_t info{};
            return ai_get_application(0, &info) == 0;
        });
    }

    // Declared before the rig, which keeps a reference to the clock and so has to be destroyed
    // first.
    tavello::os::ScopedTestClock clock_;
    std::unique_ptr<StickRig> rig_;
    ModuleScripts scripts_;
    MmiTestController *controller_ = nullptr;
};

TEST_F(ModuleScriptScenarioTest, PlugExchangesTheProfilesOnce) {
    start(ScenarioConfig(), 7);
    ASSERT_TRUE(until([&] { return scripts_.rm->hostProfiles().size() == 1; }));
    // The condition never holds, so this simply lets 2 s of test time pass. A repeated exchange
    // would then show in the exact counts below.
    until([] { return false; }, 2000); // anything more would come now
    EXPECT_EQ(std::vector<std::vector<uint32_t>>{kHostProfile}, scripts_.rm->hostProfiles());
    EXPECT_EQ(1u, scripts_.rm->received(tag::kProfileEnq).size());
    EXPECT_EQ(1u, scripts_.rm->received(tag::kProfileChanged).size());
    EXPECT_EQ(1u, scripts_.rm->received(tag::kProfileReply).size());
    EXPECT_EQ(1u, scripts_.mmi->received(tag::kDisplayReply).size());
}

TEST_F(ModuleScriptScenarioTest, MenuDialogueRunsFromEnterMenuToTheModulesClose) {
    start(ScenarioConfig(), 7);
    ASSERT_TRUE(applicationKnown());
    EXPECT_EQ(0, cimmi_enter_menu_event());
    ASSERT_TRUE(until([&] { return !controller_->menus().empty(); }));
    const auto enterMenu = scripts_.ai->received(tag::kEnterMenu);
    ASSERT_EQ(1u, enterMenu.size());
    // The request to enter the menu is the tag alone, without a body.
    EXPECT_TRUE(enterMenu[0].body.empty());
    const ShownMenu menu = controller_->menus()[0];
    EXPECT_EQ("CI+ main menu", menu.title);
    EXPECT_EQ((std::vector<std::string>{"Enter the CP PIN", "CP information"}), menu.items);
    EXPECT_EQ(static_cast<uint32_t>(MMI_TASK), menu.aid);

    ASSERT_EQ(0, mmi_enter_choice(1));
    ASSERT_TRUE(until([&] { return !controller_->enquiries().empty(); }));
    // The answer to the menu is one byte, the number of the chosen item. The script had it before
    // it sent the enquiry, so it can be read without a further wait.
    EXPECT_EQ(Bytes{0x01}, scripts_.mmi->received(tag::kMenuAnsw).at(0).body);
    const auto enquiry = controller_->enquiries()[0];
    EXPECT_TRUE(enquiry.blind);
    EXPECT_EQ(4, enquiry.answerLength);

    const uint8_t pin[] = {'1', '2', '3', '4'};
    ASSERT_EQ(0, mmi_enter_input(1, pin, 4));
    // The host and the module see the close at different moments, so the wait covers both before
    // either is checked.
    ASSERT_TRUE(
        until([&] { return !controller_->closes().empty() && scripts_.mmi->closes() == 1; }));
    EXPECT_EQ((Bytes{0x01, '1', '2', '3', '4'}), scripts_.mmi->received(tag::kAnsw).at(0).body);
    // The module ended the dialogue, so the callback ran on the resource manager's task and not on
    // this thread.
    EXPECT_EQ(std::vector<uint32_t>{RM_TASK}, controller_->closes());
}

TEST_F(ModuleScriptScenarioTest, CaPmtOfTheProgrammeAndOfItsNextVersion) {
    if (CapturesFolder().empty()) {
        GTEST_SKIP() << "no captures in " << TAVELLO_TESTDATA << "/streams";
    }
    const std::vector<Bytes> sections = CapturePmtSections("tsduck-test/input/test-108.ts", 0x100);
    ASSERT_FALSE(sections.empty());
    start(ScenarioConfig(), 7);
    // The PMTs are sent once the host has asked the module for its CA systems, when the CA session
    // is in use.
    ASSERT_TRUE(until([&] { return !scripts_.cas->received(tag::kCaInfoEnq).empty(); }));

    Bytes pmt = sections[0];
    ASSERT_EQ(0, cas_send_program_pmt(pmt.data(), static_cast<int>(pmt.size())));
    // The version is in bits 1 to 5, so adding 2 raises it by one. The masks keep the other three
    // bits and let it wrap: 0xC1 becomes 0xC3, and 0xFF with version 31 becomes 0xC1 with version
    // 0.
    pmt[5] = static_cast<uint8_t>((pmt[5] & 0xC1) | ((pmt[5] + 2) & 0x3E)); // next version
    ASSERT_EQ(0, cas_send_program_pmt(pmt.data(), static_cast<int>(pmt.size())));
    ASSERT_TRUE(until([&] { return scripts_.cas->caPmts().size() >= 2; }));
    const std::vector<CaPmtRecord> caPmts = scripts_.cas->caPmts();
    // 3 marks the programme as the only one in the list. The same programme with a new version
    // comes as 5, an update.
    EXPECT_EQ(3, caPmts[0].listManagement);
    EXPECT_EQ(5, caPmts[1].listManagement);
    EXPECT_EQ((sections[0][3] << 8) | sections[0][4], caPmts[1].programNumber);
    EXPECT_EQ(pmt[5], caPmts[1].versionByte);
}

TEST_F(ModuleScriptScenarioTest, DateTimeAnswersEveryTenSecondsAndTuneReachesTheCallback) {
    start(ScenarioConfig(), 7);
    // The first answer comes at once and two more follow at 10 s each, about 20 s of test time, so
    // the limit of 60 s leaves room.
    ASSERT_TRUE(until([&] { return scripts_.dt->answers().size() >= 3; }, 60000));
    const std::vector<ReceivedApdu> answers = scripts_.dt->answers();
    for (size_t next = 1; next < 3; ++next) {
        const int64_t gap = static_cast<int64_t>(answers[next].timeMs - answers[next - 1].timeMs);
        // An answer goes out at a wake of the host's task and then crosses the link, so its
        // arrival may be off by a little.
        EXPECT_NEAR(10000, gap, 300) << "answer " << next;
    }

    ASSERT_TRUE(scripts_.hc->sendTune(rig_->module().sessions(), {1, 133, 3, 28417}));
    // The lambda gives up the lock whenever it returns, so the callback can get in between two
    // polls and the test can take the same mutex again below.
    ASSERT_TRUE(until([] {
        std::lock_guard<std::mutex> lock(g_tunesLock);
        return !g_tunes.empty();
    }));
    std::lock_guard<std::mutex> lock(g_tunesLock);
    EXPECT_EQ((std::vector<uint32_t>{1, 133, 3, 28417, HC_TASK}), g_tunes[0]);
}

TEST_F(ModuleScriptScenarioTest, RefusedAndOmittedStepsChangeWhatTheHostKnows) {
    ModuleScriptConfig config = ScenarioConfig();
    config.steps[resource::kApplicationInfo].refuse = true;
    config.steps[resource::kCaSupport].refuse = true;
    config.steps[resource::kDateTime].omit = true;
    // Only the omitted date-time step lowers the count. The refused steps still open their
    // sessions and are then left without useful information.
    start(config, 6);
    ASSERT_TRUE(until([&] { return !scripts_.cas->received(tag::kCaInfoEnq).empty(); }));
    EXPECT_EQ(-1, cimmi_enter_menu_event()) << "no application told its information";

    // Without CA systems the module gets the CA PMT without descriptors.
    const Bytes emptyCaInfo = {0x90, 0x02, 0x00, 0x03, 0x9F, 0x80, 0x31, 0x00};
    // Looks through the recorded traffic for the module's empty answer: 90 02 00 03 names session
    // 3, and 9F 80 31 00 is a ca_info without ids. The PMT has to wait for it, as the answer
    // decides which descriptors are passed on.
    ASSERT_TRUE(until([&] {
        for (const SpduRecord &record : rig_->module().records()) {
            if (record.direction == SpduRecord::Direction::ToHost && record.bytes == emptyCaInfo) {
                return true;
            }
        }
        return false;
    }));
    // The programme carries a CA descriptor for system 0x0604 with PID 0x123. That is the id in
    // the configuration, but the refusing module did not report it.
    const Bytes pmt =
        PmtSection(1, PmtBody({0x09, 0x04, 0x06, 0x04, 0xE1, 0x23}, {PmtStream(0x02, 0x100)}), 1);
    ASSERT_EQ(0, cas_send_program_pmt(pmt.data(), static_cast<int>(pmt.size())));
    ASSERT_TRUE(until([&] { return !scripts_.cas->caPmts().empty(); }));
    // The missing command id shows that no CA descriptor was passed on at programme level.
    EXPECT_FALSE(scripts_.cas->caPmts()[0].program.cmdId);
    for (const auto &[ssnb, ressId] : rig_->module().openSessions()) {
        EXPECT_NE(resource::kDateTime, ressId) << "session " << ssnb;
    }
}

} // namespace
