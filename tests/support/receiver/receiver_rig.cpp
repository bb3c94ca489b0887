/*
 * Starts the receiver's modules once per process, drives them through a virtual stick on the test
 * clock and collects what they report. A test constructs the rig, calls start(), then adds
 * services, switches or plays stretches of the stream through advanceUntil(). Results come back
 * two ways: messages the stick received are read from its scripted application, while statuses and
 * guide changes arrive in static callbacks. Those callbacks append under mutex_, and the getters
 * copy under the same lock.
 */
#include "receiver_rig.h"

#include "data_folder.h"
#include "guide_db_file.h"
#include "quiet_threads.h"
#include "wait_until.h"

#include "ciresource/resource_proxy.h"
#include "ciresource/sas_dongle.h"
#include "ciresource/sas_resource.h"
#include "cistack/cistack_main.h"
#include "module_pdu_coding.h"
#include "play/caption_glue.h"
#include "play/play.h"
#include "psisi.h"
#include "runtime/apptimer.h"
#include "runtime/event.h"
#include "si/channel_list.h"
#include "si/status_monitor.h"
#include "si/tuner_listener.h"
#include "si/zapper.h"
#include "stick/app/stick_app.h"
#include "stick/app/tuner.h"
#include "stick/link/ts_dispatch.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace tavello::test {

namespace {

constexpr uint32_t kRecorderModule = 9;
// How long one look for waiting threads lasts at most; the looks go on
// until the threads wait.
constexpr std::chrono::milliseconds kQuietLook{1000};

vstick::ModuleScriptConfig moduleConfig() {
    vstick::ModuleScriptConfig config;
    config.caSystemIds = {0x0604};
    return config;
}

} // namespace

// The session steps and the scripted resources each get a moduleConfig() of their own, with equal
// contents. rig_ has to be built first, as resources_ takes its module and device; the member
// order in the class ensures this.
ReceiverRig::ReceiverRig(os::TestClock &clock, vstick::VirtualStickConfig config)
    : rig_(clock, vstick::moduleSessionSteps(moduleConfig()), config),
      resources_(
          vstick::installScriptedResources(rig_.module(), moduleConfig(), config, &rig_.device())) {
    events_ = &UiTestController::install({EVENT_STICK_READY});
    UiTestController::install({EVENT_SERVICE_PLAYING, EVENT_ES_MORE_INFO,
                               EVENT_SET_DECODER_PLAY_START, EVENT_SET_DECODER_PLAY_STOP},
                              kRecorderModule);
}

int ReceiverRig::playIntoGuide(uint64_t ms, uint64_t stepMs) {
    // The condition never holds, so the clock advances through the whole of ms and the result
    // carries no news.
    advanceUntil([] { return false; }, ms, stepMs);
    GuideDbFile file;
    for (;;) {
        const int rows = file.count("eit_Schedule_table");
        const bool quiet = os::WaitForOtherThreads(kQuietLook);
        // The count from before the wait must still stand after it. With 120 rows before and 124
        // after, the loop looks again, starting from the new count.
        if (quiet && file.count("eit_Schedule_table") == rows) {
            return rows;
        }
    }
}

void ReceiverRig::playIntoGuideUntilComplete(uint64_t loopMs, uint64_t stepMs, int maxLoops) {
    // Starting at -1 lets even a first pass with 0 rows count as growth. Counts of 0, 40, 55, 55
    // end after the fourth pass; 0, 0 ends after the second.
    int rows = -1;
    for (int loops = 0; loops < maxLoops; ++loops) {
        const int now = playIntoGuide(loopMs, stepMs);
        if (now <= rows) {
            return;
        }
        rows = now;
    }
}

bool ReceiverRig::start() {
    // Its tasks, lists and guide database last until the process ends: a
    // second start would play on the first one's state.
    static std::atomic<bool> started{false};
    // exchange() tests and sets in one step, so only one caller gets through. The flag stays set
    // when a later step fails, so a failed start cannot be retried.
    if (started.exchange(true)) {
        ADD_FAILURE() << "the receiver starts once per process: run each test of this program in "
                         "a process of its own (--gtest_filter, as ctest does)";
        return false;
    }
    InstallDataFolder();
    StickApp_RegisterSasReceivers();
    SI_RegisterTunerListener();
    cistack_set_rm_task(appproxy_task);
    // The receivers, the listener and the resource task are registered before this line brings up
    // the stack. The calls run left to right and stop at the first non-zero result.
    if (TIMER_Init() != 0 || Tuner_Init() != 0 || cistack_main() != 0) {
        ADD_FAILURE() << "the CI stack did not start";
        return false;
    }
    if (!WaitUntil("the SAS task running", [] { return SAS_IsTaskRunning() != 0; })) {
        ADD_FAILURE() << "the SAS task did not start";
        return false;
    }
    // Run in the order listed; the first non-zero result ends the start, and the name tells which
    // entry failed.
    const std::pair<const char *, int (*)()> modules[] = {
        {"SAS_Dongle_Register", SAS_Dongle_Register},
        {"DemuxTaskStart", DemuxTaskStart},
        {"PSISI_Init", PSISI_Init},
        {"EPG_Init", EPG_Init},
        {"CHANNEL_Init", CHANNEL_Init},
        {"MONITOR_Init", MONITOR_Init},
        {"ST_Init", ST_Init},
        {"PLAY_Init", PLAY_Init},
        {"ZAPPER_Init", ZAPPER_Init},
    };
    TS_DispatchInit();
    for (const auto &[name, init] : modules) {
        if (init() != 0) {
            ADD_FAILURE() << name << " failed";
            return false;
        }
    }
    // Both callbacks are set before the link starts, so that early reports are not lost. They
    // receive this rig's address, so it must outlive their use.
    MONITOR_SetSignNotifyCallback(onStatus, this);
    EPG_SetEventChangeNotifyCallback(this, onGuideChange);
    rig_.startLink(true);
    // Gives up after the default 30000 ms of test time and returns false without adding a test
    // failure.
    return advanceUntil([&] { return events_->count(EVENT_STICK_READY) > 0; });
}

void ReceiverRig::addService(const dvb_service_t &service) {
    CHANNEL_UpdateServiceInfoToList(&service, SER_LIST_ORIGINAL);
}

void ReceiverRig::switchTo(const ServiceKey &key) {
    ZAPPER_SendMsg(ZAPPER_CMD_SWITCH_AND_DECODE, &key, sizeof(key));
}

std::vector<std::vector<uint8_t>> ReceiverRig::lockCommands() const {
    std::vector<std::vector<uint8_t>> commands;
    for (const vstick::HostMessage &message : resources_.sas->app().hostMessages()) {
        if (message.tag == vstick::stick_tag::kLock) {
            commands.push_back(message.data);
        }
    }
    return commands;
}

size_t ReceiverRig::hostMessages(uint16_t tag) const {
    size_t count = 0;
    for (const vstick::HostMessage &message : resources_.sas->app().hostMessages()) {
        count += message.tag == tag ? 1 : 0;
    }
    return count;
}

std::vector<uint8_t> ReceiverRig::handedOnLockStates() const {
    std::lock_guard<std::mutex> guard(mutex_);
    return lockStates_;
}

std::vector<ReceiverRig::GuideChange> ReceiverRig::guideChanges() const {
    std::lock_guard<std::mutex> guard(mutex_);
    return guideChanges_;
}

void ReceiverRig::onStatus(const uint8_t *status, uint32_t, void *context) {
    auto *rig = static_cast<ReceiverRig *>(context);
    std::lock_guard<std::mutex> guard(rig->mutex_);
    // One entry per call, so a state reported twice appears twice.
    rig->lockStates_.push_back(status[13]);
}

void ReceiverRig::onGuideChange(void *context, EPG_EventChangeInfo_t info, uint32_t kind) {
    auto *rig = static_cast<ReceiverRig *>(context);
    std::lock_guard<std::mutex> guard(rig->mutex_);
    rig->guideChanges_.push_back({info, kind});
}

} // namespace tavello::test
