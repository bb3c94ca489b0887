// The signal and lock status polls: requests to the tuner (recorded) on the
// application timers, and the hand-on of the answers to the user
// interface's callback.
#include "zap_rig.h"

#include "si/status_monitor.h"
#include "stick/app/tuner.h"

namespace tavello::test {
namespace {

class StatusMonitorTest : public ZapRig {
protected:
    void SetUp() override {
        ZapRig::SetUp();
        startModules(false);
        MONITOR_SetSignNotifyCallback(onStatus, &handedOn_);
    }

    static void onStatus(const uint8_t *status, uint32_t length, void *context) {
        static_cast<CallRecorder *>(context)->record(status[13], status, length);
    }

    static size_t requests(uint32_t command) { return tunerCommands().count(command); }
    // The lock states that reached the callback.
    std::vector<uint32_t> handedOnStates() const {
        std::vector<uint32_t> states;
        for (const RecordedCall &call : handedOn_.calls()) {
            states.push_back(call.value);
        }
        return states;
    }
    void answer(uint8_t lockState, uint8_t kind = 1, size_t length = 16) {
        Bytes status = lockStatus(lockState);
        status.resize(length);
        MONITOR_NotifySignStatus(kind, status.data(), static_cast<uint32_t>(status.size()));
    }
    void advance(uint64_t ms) { clock_->advanceInSteps(ms, 100); }

    CallRecorder handedOn_;
};

TEST_F(StatusMonitorTest, StartingTheSignalPollTwiceSendsOneImmediateRequest) {
    MONITOR_StartStatusMonitor(MONITOR_TYPE_SIGNAL);
    MONITOR_StartStatusMonitor(MONITOR_TYPE_SIGNAL);
    EXPECT_EQ(1u, requests(TUNER_CMD_GET_STATUS));
    EXPECT_EQ(0u, requests(TUNER_CMD_GET_LOCK_STATUS));
}

TEST_F(StatusMonitorTest, PollsRequestAtTheirRatesUntilStopped) {
    MONITOR_StartStatusMonitor(MONITOR_TYPE_BOTH);
    advance(4000);
    ASSERT_TRUE(tunerCommands().waitFor(TUNER_CMD_GET_STATUS, 3));
    ASSERT_TRUE(tunerCommands().waitFor(TUNER_CMD_GET_LOCK_STATUS, 5));
    MONITOR_StopStatusMonitor(MONITOR_TYPE_BOTH);
    advance(4000);
    EXPECT_EQ(3u, requests(TUNER_CMD_GET_STATUS));
    EXPECT_EQ(5u, requests(TUNER_CMD_GET_LOCK_STATUS));
}

TEST_F(StatusMonitorTest, StartingBothWhileTheLockPollRunsRestartsItsTimer) {
    MONITOR_StartStatusMonitor(MONITOR_TYPE_LOCK);
    advance(600);
    MONITOR_StartStatusMonitor(MONITOR_TYPE_BOTH);
    EXPECT_EQ(1u, requests(TUNER_CMD_GET_STATUS));
    EXPECT_EQ(2u, requests(TUNER_CMD_GET_LOCK_STATUS));
    advance(700); // the first lock timer would have run out by now
    EXPECT_EQ(2u, requests(TUNER_CMD_GET_LOCK_STATUS));
    advance(400);
    EXPECT_TRUE(tunerCommands().waitFor(TUNER_CMD_GET_LOCK_STATUS, 3));
}

TEST_F(StatusMonitorTest, AnswersAreHandedOnOnlyWhileAPollRuns) {
    answer(1); // initialised, no poll started yet
    MONITOR_StartStatusMonitor(MONITOR_TYPE_LOCK);
    MONITOR_StopStatusMonitor(MONITOR_TYPE_BOTH);
    answer(1);
    EXPECT_TRUE(handedOn_.calls().empty());

    MONITOR_StartStatusMonitor(MONITOR_TYPE_LOCK);
    answer(1, 2);     // no answer kind of the monitor
    answer(1, 1, 15); // too short
    answer(1, 0);
    answer(1, 1);
    EXPECT_EQ((std::vector<uint32_t>{1, 1}), handedOnStates());
}

TEST_F(StatusMonitorTest, TheFirstAnswerWithoutLockAfterALockedPeriodIsSwallowed) {
    MONITOR_StartStatusMonitor(MONITOR_TYPE_BOTH);
    for (uint8_t state : {1, 0, 0, 1}) {
        answer(state);
    }
    EXPECT_EQ((std::vector<uint32_t>{1, 0, 1}), handedOnStates());
}

TEST_F(StatusMonitorTest, LockHistoryIsForgottenWhenTheSignalPollStopsOrTheTunerLocks) {
    MONITOR_StartStatusMonitor(MONITOR_TYPE_BOTH);
    answer(0);
    answer(0);
    MONITOR_StopStatusMonitor(MONITOR_TYPE_SIGNAL);
    answer(0); // swallowed: the stop counts as locked
    answer(0);
    MONITOR_SetLockedFlag(1);
    answer(0); // swallowed: a lock answer came
    MONITOR_SetLockedFlag(0);
    answer(0);
    EXPECT_EQ((std::vector<uint32_t>{0, 0, 0}), handedOnStates());
}

} // namespace
} // namespace tavello::test
