// The receiver's start-up as the program runs it, against the virtual stick
// on a test clock: with and without a stick, with the task "sas" or the
// stick application's registration held back, and the stick unplugged and
// plugged in again.
#include "startup_recorder.h"
#include "stick_rig.h"

#include "data_folder.h"
#include "quiet_threads.h"
#include "ui_test_controller.h"

#include "module_script_config.h"
#include "module_script_sas.h"
#include "private_app.h"
#include "receiver/receiver_startup.h"
#include "runtime/event.h"
#include "scripted_module.h"
#include "stick/startup/middleware.h"
#include "test_clock.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <thread>

namespace tavello::test {
namespace {

using vstick::stick_tag::kCustomisation;
using vstick::stick_tag::kInfo;
using vstick::stick_tag::kType;

// The stick-information request period, with room for the timer's start.
constexpr uint64_t kStickInfoPeriodMs = 91000;

// A stick that answers its type, information and customisation requests.
vstick::VirtualStickConfig answeringStick() {
    vstick::VirtualStickConfig config;
    config.info = "K1##V1.2-105##M7##0001E240";
    config.type = "00410002000300a5010007";
    config.customisation = "1##2##3##4##5##6##7##8##9";
    return config;
}

class Startup : public ::testing::Test {
protected:
    Startup()
        : rig_(*clock_, vstick::moduleSessionSteps({}), answeringStick()),
          scripts_(vstick::makeModuleScripts({})),
          sas_(std::make_shared<vstick::SasScript>(
              std::make_shared<vstick::PrivateApp>(answeringStick(), &rig_.device()))) {
        vstick::installModuleScripts(rig_.module(), scripts_);
        rig_.module().setResourceScript(vstick::resource::kSas, sas_);
        InstallDataFolder();
    }

    // A start-up that never ended is left to the end of the process, so a
    // failed test does not hang.
    ~Startup() override {
        if (starter_.joinable()) {
            started_.load() ? starter_.join() : starter_.detach();
        }
    }

    // Runs the start-up on a thread of its own, as the GUI thread would,
    // while the test moves the clock.
    void beginStart() {
        starter_ = std::thread([this] {
            Receiver_Start(registerUi, this, 0);
            started_ = true;
        });
    }

    bool startAndWait(uint64_t maxMs = 30000) {
        beginStart();
        return rig_.advanceUntil([this] { return started_.load(); }, maxMs);
    }

    bool waitForEventCount(uint32_t id, size_t n, uint64_t maxMs = 30000) {
        return rig_.advanceUntil([&] { return ui_->count(id) >= n; }, maxMs);
    }

    // The tags the stick received, in order, from the given position on.
    std::vector<uint16_t> hostTags(size_t from = 0) const {
        std::vector<uint16_t> tags;
        const auto messages = sas_->app().hostMessages();
        for (size_t i = from; i < messages.size(); ++i) {
            tags.push_back(messages[i].tag);
        }
        return tags;
    }

    size_t hostMessageCount() const { return sas_->app().hostMessages().size(); }

    static void registerUi(void *context) {
        auto *test = static_cast<Startup *>(context);
        test->ui_ =
            &UiTestController::install({EVENT_STICK_IN, EVENT_STICK_OUT, EVENT_STICK_READY});
    }

    os::ScopedTestClock clock_;
    StickRig rig_;
    vstick::ModuleScripts scripts_;
    std::shared_ptr<vstick::SasScript> sas_;
    UiTestController *ui_ = nullptr;
    std::thread starter_;
    std::atomic<bool> started_{false};
};

bool comesBefore(const std::vector<uint16_t> &tags, uint16_t first, uint16_t second) {
    const auto a = std::find(tags.begin(), tags.end(), first);
    const auto b = std::find(tags.begin(), tags.end(), second);
    return a != tags.end() && b != tags.end() && a < b;
}

TEST_F(Startup, WithoutAStickItCompletesAndEveryTaskRuns) {
    ASSERT_TRUE(startAndWait());
    ASSERT_TRUE(waitForEventCount(EVENT_STICK_OUT, 1));
    rig_.advanceUntil([] { return false; }, 500);
    EXPECT_EQ(ui_->count(EVENT_STICK_OUT), 1u);
    EXPECT_EQ(ui_->count(EVENT_STICK_READY), 0u);

    const std::vector<std::string> tasks = createdTasks();
    for (const char *name : {"Event",        "usbEvent",      "itc_timer_thread",
                             "physical",     "physical_read", "session",
                             "rm",           "sas",           "Analysis_Task",
                             "apptimer",     "tuner",         "ccamsg",
                             "Search",       "psisi",         "pes",
                             "Monitorpsisi", "play",          "zapper",
                             "sas_upgrade",  "Demux_Task",    "DecoderPlay_Task"}) {
        EXPECT_NE(std::find(tasks.begin(), tasks.end(), name), tasks.end()) << name;
    }
}

TEST_F(Startup, WithAStickTheApplicationConnectsAndTheUpgradeAsksForTheType) {
    rig_.device().plug();
    ASSERT_TRUE(startAndWait());
    ASSERT_TRUE(waitForEventCount(EVENT_STICK_READY, 1));
    EXPECT_TRUE(rig_.advanceUntil([&] { return comesBefore(hostTags(), kType, kInfo); }));
    const std::vector<HandlerPost> ready = {{"zapper", 9}, {"upgrade", 1}};
    EXPECT_EQ(eventTaskPosts(), ready);
}

// The module opens its SAS session while the start-up still initialises
// the modules: the host's connect finds no application, and the stick's
// application, registered afterwards, connects on that session.
TEST_F(Startup, TheApplicationRegisteredAfterTheModuleOpenedItsSessionConnects) {
    holdRegistrationBack(true);
    rig_.device().plug();
    beginStart();
    ASSERT_TRUE(rig_.advanceUntil([&] { return registrationWaits() && sas_->session(); }));
    // The host has handled the session's opening before the registration.
    ASSERT_TRUE(os::WaitForOtherThreads(std::chrono::seconds(10)));
    holdRegistrationBack(false);
    ASSERT_TRUE(waitForEventCount(EVENT_STICK_READY, 1));
    EXPECT_TRUE(rig_.advanceUntil([&] { return comesBefore(hostTags(), kType, kInfo); }));
    ASSERT_TRUE(rig_.advanceUntil([this] { return started_.load(); }));
}

TEST_F(Startup, HeldBackSasTaskEndsTheWaitAfterTenSeconds) {
    holdSasTaskBack(true);
    rig_.device().plug();
    beginStart();
    // What the start-up does before its wait runs in real time; the wait's
    // limit counts from its first look at the task, at most one step of the
    // clock before the test sees it.
    ASSERT_TRUE(rig_.advanceUntil([] { return sasTaskLooks() > 0; }, 30000, 50));
    EXPECT_FALSE(rig_.advanceUntil([this] { return started_.load(); },
                                   MIDDLEWARE_SAS_WAIT_LIMIT_MS - 200, 50));
    // Past the limit the next look ends the wait, whenever the starting
    // thread gets to make it.
    EXPECT_TRUE(rig_.advanceUntil([this] { return started_.load(); }, 30000, 50));

    // The stick's private application was not registered: it never connects.
    rig_.advanceUntil([] { return false; }, 3000);
    EXPECT_EQ(ui_->count(EVENT_STICK_READY), 0u);
    EXPECT_EQ(hostMessageCount(), 0u);
}

TEST_F(Startup, UnplugStopsTheStickWorkAndReplugRestartsIt) {
    rig_.device().plug();
    ASSERT_TRUE(startAndWait());
    ASSERT_TRUE(waitForEventCount(EVENT_STICK_READY, 1));
    clearEventTaskPosts();

    rig_.device().unplug();
    ASSERT_TRUE(waitForEventCount(EVENT_STICK_OUT, 1));
    ASSERT_TRUE(rig_.advanceUntil([] { return eventTaskPosts().size() >= 5; }));
    const std::vector<HandlerPost> out = {
        {"tuner", 12}, {"search", 7}, {"zapper", 9}, {"upgrade", 0}, {"play", 7}};
    EXPECT_EQ(eventTaskPosts(), out);
    clearEventTaskPosts();

    const size_t beforeReplug = hostMessageCount();
    rig_.device().plug();
    ASSERT_TRUE(waitForEventCount(EVENT_STICK_READY, 2));
    // The user interface hears the event before the receiver's handler runs.
    ASSERT_TRUE(rig_.advanceUntil([] { return eventTaskPosts().size() >= 2; }));
    const std::vector<HandlerPost> ready = {{"zapper", 9}, {"upgrade", 1}};
    EXPECT_EQ(eventTaskPosts(), ready);
    EXPECT_TRUE(
        rig_.advanceUntil([&] { return comesBefore(hostTags(beforeReplug), kType, kInfo); }));
    // The stick-information timer runs again: the customisation request comes.
    EXPECT_TRUE(rig_.advanceUntil(
        [&] {
            const auto tags = hostTags(beforeReplug);
            return std::count(tags.begin(), tags.end(), kCustomisation) > 0;
        },
        kStickInfoPeriodMs, 100));
}

} // namespace
} // namespace tavello::test
