// The task "tuner" with the real SAS resource and stick application in
// front of it: commands go out as the stick's messages, the stick's answers
// come back through the session, and what the tuner passes on is recorded
// by a listener of its own.
#include "sas_link.h"

#include "stick_app_standins.h"
#include "trace_capture.h"
#include "ui_test_controller.h"
#include "wait_until.h"

#include "ciresource/sas_dongle.h"
#include "runtime/apptimer.h"
#include "runtime/event.h"
#include "stick/app/stick_app.h"
#include "stick/app/tuner.h"
#include "test_clock.h"

#include <gtest/gtest.h>

namespace {

using namespace tavello::test;

constexpr uint16_t kSession = 1;
// A number the tuner does not handle; the task still traces it, and settle() uses that trace as
// its mark.
constexpr uint32_t kUnknownCommand = 99;

// 474 MHz, no PLP chosen, 8 MHz, DVB-T2 (little-endian words).
const Bytes kTuning = {0x90, 0x3B, 0x07, 0x00, 0, 0, 0, 0, 0x00, 0x00, 0xFF, 0xFF, 8, 3, 0, 0};

// An answer starts with a four-byte result, highest byte first, so a small value sits in the last
// byte; 0 means success.
Bytes result(uint8_t value) {
    return {0, 0, 0, value};
}

class TunerTest : public ::testing::Test {
protected:
    // The recorder and the receivers are in place before the task starts. The stick is not
    // connected here, because some tests need the time before a session exists.
    void SetUp() override {
        clearStickCalls();
        StickApp_RegisterSasReceivers();
        recordTunerAnswers();
        ASSERT_EQ(0, SAS_Dongle_Register());
        ASSERT_EQ(0, TIMER_Init());
        ASSERT_EQ(0, Tuner_Init());
        ASSERT_TRUE(clock_->waitForSleepers(1)); // the timers count from now on
    }

    // Sets the flag that makes settle() push its barrier through the session as well; without a
    // session there is no stick's path to wait for.
    void connect() {
        link_.connect(kSession);
        ASSERT_TRUE(ui_.waitForEvents(EVENT_STICK_READY));
        connected_ = true;
    }

    void fromStick(uint16_t tag, const Bytes &data) {
        link_.apduFromModule(kSession, sasAsyncMessage(number_++, stickMessage(tag, data)));
    }

    // Returns once everything the stick sent before has reached the task
    // and the task has handled everything posted to it: an unknown message
    // takes the stick's path first, then an unknown command the task's.
    void settle() {
        if (connected_) {
            link_.passStickBarrier(trace_, kSession);
        }
        const char *line = "Tuner_task recv msg command is 99.";
        // The same line is traced at each settle, so the test waits for the count to rise and not
        // merely for the line to exist. The count is taken before sending, or a fast task could be
        // missed.
        const size_t before = trace_.count(line);
        TUNER_SendCmd(kUnknownCommand, nullptr, 0);
        ASSERT_TRUE(WaitUntil("the tuner task's trace of command 99",
                              [&] { return trace_.count(line) > before; }));
    }

    // The tags of the stick messages sent so far.
    std::vector<uint16_t> sentTags() const {
        std::vector<uint16_t> tags;
        for (const SentStickMessage &message : link_.stickMessages()) {
            tags.push_back(message.tag);
        }
        return tags;
    }

    // The number is the total since the start of the test, not how many more to wait for; callers
    // therefore add to an earlier size.
    bool sent(size_t n) { return link_.waitForStickMessages(n); }

    // The state changes on the tuner's own task, so it is polled. Use this for a state that is
    // expected to change; for one that must stay, call settle() first.
    bool stateBecomes(uint8_t state) {
        return WaitUntil("tuner state " + std::to_string(state),
                         [&] { return Tuner_GetState() == state; });
    }

    // The answer is sent only after the lock has gone out, because a lock answer that comes while
    // no lock is awaited is dropped.
    void lockAndAnswer(const Bytes &answer) {
        const size_t before = link_.stickMessages().size();
        TUNER_SendCmd(TUNER_CMD_LOCK, kTuning.data(), static_cast<uint32_t>(kTuning.size()));
        ASSERT_TRUE(sent(before + 1));
        fromStick(SAS_TAG_TUNER_LOCK_RSP, answer);
        settle();
    }

    tavello::os::ScopedTestClock clock_;
    SasLink link_;
    UiTestController &ui_ = UiTestController::install({EVENT_STICK_READY});
    TraceCapture trace_;
    uint8_t number_ = 0;
    bool connected_ = false;
};

TEST_F(TunerTest, ALockedAnswerIsHandedOnThenLocks) {
    connect();
    TUNER_SendCmd(TUNER_CMD_LOCK, kTuning.data(), static_cast<uint32_t>(kTuning.size()));
    ASSERT_TRUE(sent(1));
    const SentStickMessage lock = link_.stickMessages()[0];
    EXPECT_EQ(SAS_TAG_TUNER_LOCK, lock.tag);
    EXPECT_EQ(kTuning, lock.data);
    EXPECT_EQ(kSession, lock.ssnb);
    ASSERT_TRUE(stateBecomes(TUNER_STATE_LOCKING));

    // The answer carries the frequency highest byte first, 00 07 3B 90 for 474000 kHz, while the
    // request holds the same value lowest byte first.
    const Bytes t2Answer = {0, 0, 0, 0, 0, 0x07, 0x3B, 0x90, 0, 0, 0, 0, 0, 0, 0, 0, 8, 1, 0, 0};
    fromStick(SAS_TAG_TUNER_LOCK_RSP, t2Answer);
    // The lock result is handed on after the answer, so waiting for it covers both calls. The
    // answer is still seen in the locking state, and the state already has to be locked when the
    // result arrives.
    ASSERT_TRUE(waitForCall(StickNeighbour::LockResult, [](const StickCall &) { return true; }));
    ASSERT_EQ(1u, callsTo(StickNeighbour::LockAnswer).size());
    EXPECT_EQ(t2Answer, callsTo(StickNeighbour::LockAnswer)[0].data);
    EXPECT_EQ(TUNER_STATE_LOCKING, callsTo(StickNeighbour::LockAnswer)[0].value);
    EXPECT_EQ(1u, callsTo(StickNeighbour::LockResult)[0].value);
    EXPECT_EQ(TUNER_STATE_LOCKED, Tuner_GetState());
}

TEST_F(TunerTest, LockAnswersByLengthResultAndState) {
    connect();
    lockAndAnswer({0, 0, 0}); // too short: refused, still locking
    EXPECT_TRUE(callsTo(StickNeighbour::LockAnswer).empty());
    EXPECT_EQ(TUNER_STATE_LOCKING, Tuner_GetState());

    // The short answer left the tuner locking, so this one is accepted without a new lock being
    // sent.
    fromStick(SAS_TAG_TUNER_LOCK_RSP, result(1)); // not locked
    settle();
    EXPECT_EQ(TUNER_STATE_IDLE, Tuner_GetState());
    ASSERT_EQ(1u, callsTo(StickNeighbour::LockResult).size());
    EXPECT_EQ(0u, callsTo(StickNeighbour::LockResult)[0].value);

    lockAndAnswer(result(0)); // the plain form of a lock
    EXPECT_EQ(TUNER_STATE_LOCKED, Tuner_GetState());
    // The failed answer and the plain one are both counted: a failure goes to the listener as
    // well, followed by a result of 0.
    EXPECT_EQ(2u, callsTo(StickNeighbour::LockAnswer).size());

    fromStick(SAS_TAG_TUNER_LOCK_RSP, result(0)); // in state 1: dropped
    settle();
    EXPECT_EQ(2u, callsTo(StickNeighbour::LockAnswer).size());
    EXPECT_EQ(2u, callsTo(StickNeighbour::LockResult).size());
    EXPECT_TRUE(trace_.contains("ProcessTunerLockRspCmd()-no need to process, task status is 1."));
}

TEST_F(TunerTest, ALockWhileOneIsOutIsSentAgainAndBothAnswersCount) {
    connect();
    TUNER_SendCmd(TUNER_CMD_LOCK, kTuning.data(), 16);
    TUNER_SendCmd(TUNER_CMD_LOCK, kTuning.data(), 16);
    ASSERT_TRUE(sent(2));
    EXPECT_EQ(TUNER_STATE_LOCKING, Tuner_GetState());
    // The failure for the first lock must not end the wait for the second, whose answer is still
    // taken and decides the final state.
    fromStick(SAS_TAG_TUNER_LOCK_RSP, result(1));
    fromStick(SAS_TAG_TUNER_LOCK_RSP, result(0));
    settle();
    EXPECT_EQ(2u, callsTo(StickNeighbour::LockAnswer).size());
    EXPECT_EQ(TUNER_STATE_LOCKED, Tuner_GetState());
}

TEST_F(TunerTest, ShortLockDataAndSendsBeforeTheStickConnectedChangeNothing) {
    TUNER_SendCmd(TUNER_CMD_LOCK, kTuning.data(), 16); // no session confirmed yet
    TUNER_SendCmd(TUNER_CMD_RESET, nullptr, 0);
    settle();
    EXPECT_EQ(TUNER_STATE_IDLE, Tuner_GetState());
    // One trace each for the lock and the reset. A command that cannot be sent leaves the state at
    // idle, so the tuner does not wait for an answer that cannot come.
    EXPECT_EQ(2u, trace_.count("the stick has not connected"));

    connect();
    // One byte short of the 16 that a tuning record takes.
    TUNER_SendCmd(TUNER_CMD_LOCK, kTuning.data(), 15);
    settle();
    EXPECT_TRUE(trace_.contains("ProcessTunerLockCmd()- invalid parameters"));
    EXPECT_EQ(TUNER_STATE_IDLE, Tuner_GetState());
    EXPECT_TRUE(link_.quietFor());
    // Empty even after connecting, so the two commands refused earlier were not kept and sent
    // later.
    EXPECT_TRUE(link_.stickMessages().empty());
}

// A reset or standby whose answer never comes does not park the tuner: after
// the guard time it is back in the state it left and locks go out again.
TEST_F(TunerTest, AnUnansweredResetOrStandbyFallsBackAfterTheGuardTime) {
    connect();
    // Starts from locked, so that falling back to the state before the request can be told from
    // simply going to idle. Each turn of the loop ends in locked again, ready for the next.
    lockAndAnswer(result(0));
    for (uint32_t request : {TUNER_CMD_RESET, TUNER_CMD_STANDBY}) {
        const size_t before = link_.stickMessages().size();
        TUNER_SendCmd(request, nullptr, 0);
        ASSERT_TRUE(sent(before + 1));
        const uint8_t waiting =
            request == TUNER_CMD_RESET ? TUNER_STATE_RESETTING : TUNER_STATE_STANDBY;
        ASSERT_TRUE(stateBecomes(waiting));
        // While the reset or standby waits for its answer, a lock is refused without being sent;
        // the list of tags at the end would show it otherwise.
        TUNER_SendCmd(TUNER_CMD_LOCK, kTuning.data(), 16);
        settle();
        EXPECT_TRUE(trace_.contains("ProcessTunerLockCmd()-no need to process"));

        // Stops 200 ms before the guard time ends, and settles so that a guard that ran out early
        // would already have been handled. The next 400 ms end about 200 ms past it.
        clock_->advanceInSteps(TUNER_ANSWER_GUARD_MS - 200, 100);
        settle();
        EXPECT_EQ(waiting, Tuner_GetState());
        clock_->advanceInSteps(400, 100);
        ASSERT_TRUE(stateBecomes(TUNER_STATE_LOCKED));
        EXPECT_TRUE(trace_.waitFor("no answer in state"));
    }
    const size_t before = link_.stickMessages().size();
    TUNER_SendCmd(TUNER_CMD_LOCK, kTuning.data(), 16);
    ASSERT_TRUE(sent(before + 1));
    const std::vector<uint16_t> expected = {SAS_TAG_TUNER_LOCK, SAS_TAG_TUNER_RESET,
                                            SAS_TAG_TUNER_STANDBY, SAS_TAG_TUNER_LOCK};
    // Four messages in the whole test: the first lock, the two requests that were never answered,
    // and the lock after the fallback.
    EXPECT_EQ(expected, sentTags());
    EXPECT_EQ((Bytes{'R', 'E', 'S', 'T'}), link_.stickMessages()[1].data);
    EXPECT_EQ((Bytes{'S', 'T', 'B', 'Y'}), link_.stickMessages()[2].data);
}

TEST_F(TunerTest, ResetAnswersAreHandedOnWhileResetting) {
    connect();
    lockAndAnswer(result(0));
    TUNER_SendCmd(TUNER_CMD_RESET, nullptr, 0);
    ASSERT_TRUE(stateBecomes(TUNER_STATE_RESETTING));
    // A failed reset returns to the state it was sent from, here locked, while a successful one
    // ends in idle. The listener gets both answers unchanged.
    fromStick(SAS_TAG_TUNER_RESET_RSP, result(5)); // failed: back to locked
    ASSERT_TRUE(stateBecomes(TUNER_STATE_LOCKED));
    TUNER_SendCmd(TUNER_CMD_RESET, nullptr, 0);
    ASSERT_TRUE(stateBecomes(TUNER_STATE_RESETTING));
    fromStick(SAS_TAG_TUNER_RESET_RSP, result(0));
    ASSERT_TRUE(stateBecomes(TUNER_STATE_IDLE));
    settle();
    const auto answers = callsTo(StickNeighbour::ResetAnswer);
    ASSERT_EQ(2u, answers.size());
    EXPECT_EQ(result(5), answers[0].data);
    EXPECT_EQ(result(0), answers[1].data);
    // A late answer in state 0 is dropped.
    fromStick(SAS_TAG_TUNER_RESET_RSP, result(0));
    // Settling first matters because the check is that nothing was added; without it the count
    // could be read before the late answer had been handled.
    settle();
    EXPECT_EQ(2u, callsTo(StickNeighbour::ResetAnswer).size());
}

TEST_F(TunerTest, StatusAnswersAreHandedOnByKindWhateverTheirLength) {
    connect();
    // Status answers need no lock and no particular request before them, so they are sent while
    // idle. The two tags go to separate calls, and both lengths of the signal status arrive byte
    // for byte.
    fromStick(SAS_TAG_TUNER_STATUS_RSP, tunerStatus(1, 80, 70, 15));
    fromStick(SAS_TAG_TUNER_STATUS_RSP, tunerStatus(1, 80, 70));
    fromStick(SAS_TAG_TUNER_LOCK_STATUS_RSP, tunerStatus(1, 60, 50));
    settle();
    const auto signal = callsTo(StickNeighbour::SignalStatus);
    ASSERT_EQ(2u, signal.size());
    EXPECT_EQ(tunerStatus(1, 80, 70, 15), signal[0].data);
    EXPECT_EQ(tunerStatus(1, 80, 70), signal[1].data);
    ASSERT_EQ(1u, callsTo(StickNeighbour::LockStatus).size());
    EXPECT_EQ(tunerStatus(1, 60, 50), callsTo(StickNeighbour::LockStatus)[0].data);
}

// Until a listener is registered the answers go nowhere, and say so.
TEST_F(TunerTest, WithoutAListenerAnswersAreTracedAndDropped) {
    // Takes away the recorder that the fixture registered. The state still moves to locked, so the
    // tuner's own progress does not depend on a listener.
    Tuner_SetAnswerListener(nullptr);
    connect();
    lockAndAnswer(result(0));
    EXPECT_EQ(TUNER_STATE_LOCKED, Tuner_GetState());
    fromStick(SAS_TAG_TUNER_STATUS_RSP, tunerStatus(1, 80, 70));
    settle();
    EXPECT_TRUE(trace_.contains("Tuner_task() - no listener for the lock answer."));
    EXPECT_TRUE(trace_.contains("Tuner_task() - no listener for the lock result."));
    EXPECT_TRUE(trace_.contains("Tuner_task() - no listener for the signal status."));
    EXPECT_TRUE(callsTo(StickNeighbour::LockAnswer).empty());
}

TEST_F(TunerTest, StandbyHoldsStatusRequestsUntilItsAnswer) {
    connect();
    TUNER_SendCmd(TUNER_CMD_GET_STATUS, nullptr, 0);
    TUNER_SendCmd(TUNER_CMD_STANDBY, nullptr, 0);
    TUNER_SendCmd(TUNER_CMD_GET_STATUS, nullptr, 0);
    TUNER_SendCmd(TUNER_CMD_GET_LOCK_STATUS, nullptr, 0);
    // The first status request and the standby go out; the two requests behind them are held back
    // by the standby state.
    ASSERT_TRUE(sent(2));
    EXPECT_TRUE(link_.quietFor());
    EXPECT_EQ((std::vector<uint16_t>{SAS_TAG_TUNER_STATUS, SAS_TAG_TUNER_STANDBY}), sentTags());

    fromStick(SAS_TAG_TUNER_STANDBY_RSP, {0, 0, 0}); // too short: changes nothing
    // Neither of these two answers ends the standby: the first is shorter than the four-byte
    // result, and the second reports a failure.
    fromStick(SAS_TAG_TUNER_STANDBY_RSP, result(1)); // failed: stays in standby
    settle();
    EXPECT_EQ(TUNER_STATE_STANDBY, Tuner_GetState());
    const char resume[] = "x";
    // A resume is sent even in standby, unlike the status requests. The state changes with the
    // answer that follows, not with the sending.
    TUNER_SendCmd(TUNER_CMD_RESUME, resume, 1);
    fromStick(SAS_TAG_TUNER_STANDBY_RSP, result(0));
    ASSERT_TRUE(stateBecomes(TUNER_STATE_IDLE));
    TUNER_SendCmd(TUNER_CMD_GET_LOCK_STATUS, nullptr, 0);
    ASSERT_TRUE(sent(4));
    // The requests held back in standby are missing here, so they were dropped and not queued. The
    // last entry is the one sent after the return to idle.
    EXPECT_EQ((std::vector<uint16_t>{SAS_TAG_TUNER_STATUS, SAS_TAG_TUNER_STANDBY,
                                     SAS_TAG_TUNER_RESUME, SAS_TAG_TUNER_LOCK_STATUS}),
              sentTags());
    EXPECT_EQ((Bytes{'G', 'L', 'S', 'T'}), link_.stickMessages()[3].data);
}

TEST_F(TunerTest, AResumeAnswerThatFailsLeavesStandby) {
    connect();
    TUNER_SendCmd(TUNER_CMD_STANDBY, nullptr, 0);
    ASSERT_TRUE(stateBecomes(TUNER_STATE_STANDBY));
    fromStick(SAS_TAG_TUNER_RESUME_RSP, result(0));
    // The state is expected to stay as it is, so the answer must have been handled before the
    // check; polling for standby would succeed at once and prove nothing.
    settle();
    EXPECT_EQ(TUNER_STATE_STANDBY, Tuner_GetState());
    fromStick(SAS_TAG_TUNER_RESUME_RSP, result(1));
    ASSERT_TRUE(stateBecomes(TUNER_STATE_IDLE));
}

TEST_F(TunerTest, StickRemovalWhileResettingAcceptsLocksAgain) {
    connect();
    TUNER_SendCmd(TUNER_CMD_RESET, nullptr, 0);
    ASSERT_TRUE(stateBecomes(TUNER_STATE_RESETTING));
    // Removal ends the wait for the reset answer. The lock is posted right behind it and is
    // accepted because the task takes the commands in order.
    TUNER_SendCmd(TUNER_CMD_DONGLE_OUT, nullptr, 0);
    TUNER_SendCmd(TUNER_CMD_LOCK, kTuning.data(), 16);
    ASSERT_TRUE(sent(2));
    EXPECT_EQ(SAS_TAG_TUNER_LOCK, link_.stickMessages()[1].tag);
    ASSERT_TRUE(stateBecomes(TUNER_STATE_LOCKING));
    // The guard of the reset no longer counts.
    clock_->advanceInSteps(TUNER_ANSWER_GUARD_MS + 500, 100);
    settle();
    EXPECT_EQ(TUNER_STATE_LOCKING, Tuner_GetState());
}

TEST_F(TunerTest, OnlyTheSixTunerAnswersMapToCommands) {
    // Called directly, without a session: a tag that is no tuner answer is refused with -1 and
    // traced by its number, while a lock answer is accepted with 1.
    EXPECT_EQ(-1, Tuner_SASNotifyRsp(SAS_TAG_DEVICE_INFO_RSP, result(0).data(), 4));
    EXPECT_TRUE(trace_.contains("Tuner_SASNotifyRsp()- invlid cmd (17)."));
    EXPECT_EQ(1, Tuner_SASNotifyRsp(SAS_TAG_TUNER_LOCK_RSP, result(0).data(), 4));
    // The fixture has already started the tuner, so a second start reports 1 where the first gave
    // 0.
    EXPECT_EQ(1, Tuner_Init());
}

} // namespace
