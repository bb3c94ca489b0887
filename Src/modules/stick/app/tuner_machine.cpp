/*
 * Drives the tuner through its states from one stream of commands: requests go out to the stick as
 * tagged messages, and the stick's answers, which come in as commands too, settle the state and
 * reach the listener. Answer handlers check the state before they act. Reset and standby wait
 * under a numbered timer guard, whose expiry is queued as another command, so the timer callback
 * touches no machine state. A waiting state must be left through enter(), which stops the guard.
 */
#include "tuner_machine.h"

#include "ciresource/sas_dongle.h"
#include "stick/app/tuner.h"
#include "stick/app/tuner_status.h"

#include "runtime/apptimer.h"
#include "runtime/sm_bytes.h"
#include "runtime/sm_task.h"
#include "runtime/sm_trace.h"

#include <cstring>

namespace tavello::tuner {

namespace {

// Requests without data are four letters sent without the terminator, so each literal given to
// sendLetters() must hold at least four characters.
constexpr uint32_t kLetters = 4;
constexpr uint32_t kResultSize = 4;

bool isWaitingState(uint8_t state) {
    return state == TUNER_STATE_RESETTING || state == TUNER_STATE_STANDBY;
}

bool sendToStick(uint16_t tag, const uint8_t *data, uint32_t length) {
    return SAS_Dongle_SendMsg(tag, data, length) == 0;
}

bool sendLetters(uint16_t tag, const char *letters) {
    return sendToStick(tag, reinterpret_cast<const uint8_t *>(letters), kLetters);
}

void invalidParameters(const char *handler) {
    sm_trace_l4(TRACE_MOD_TUNER, "%s()- invalid parameters \r\n", handler);
}

void noNeedToProcess(const char *handler, uint8_t state) {
    sm_trace_l4(TRACE_MOD_TUNER, "%s()-no need to process, task status is %d. \r\n", handler,
                state);
}

// Answers of reset, standby and resume lead with a 32-bit result.
bool readResult(const uint8_t *data, uint32_t length, const char *handler, uint32_t *result) {
    if (data == nullptr || length < kResultSize) {
        invalidParameters(handler);
        return false;
    }
    *result = SM_ReadU32BE(data);
    return true;
}

// The result of an answer to a request that waits in a state of its own;
// false when the state has moved on or the answer is too short.
bool awaitedResult(uint8_t state, uint8_t waitingState, const char *handler, const uint8_t *data,
                   uint32_t length, uint32_t *result) {
    // The state is tested before the bytes: when a reset has replaced a waiting standby, the
    // standby answer finds the state resetting and is dropped, whatever it holds.
    if (state != waitingState) {
        noNeedToProcess(handler, state);
        return false;
    }
    return readResult(data, length, handler, result);
}

// Hands an answer on to the entry of the listener, when there is one.
template <typename Entry, typename... Arguments>
void tell(Entry entry, const char *what, Arguments... arguments) {
    if (entry == nullptr) {
        sm_trace_l4(TRACE_MOD_TUNER, "Tuner_task() - no listener for the %s.\r\n", what);
        return;
    }
    // The entry comes from a copy of the listener, so the listener lock is not held here and an
    // entry may itself register another listener.
    entry(arguments...);
}

// Only queues the number that armGuard() gave to the timer; ProcessGuardExpired() judges it
// against the state when the message is handled.
void guardExpired(uintptr_t number) {
    const auto value = static_cast<uint32_t>(number);
    TUNER_SendCmd(kGuardExpiredCommand, &value, sizeof(value));
}

} // namespace

TunerMachine::TunerMachine(uint32_t guardTimer) : guardTimer_(guardTimer) {}

void TunerMachine::handle(uint32_t command, const uint8_t *data, uint32_t length) {
    switch (command) {
    case TUNER_CMD_LOCK:
        ProcessTunerLockCmd(data, length);
        break;
    case TUNER_CMD_LOCK_RSP:
        ProcessTunerLockRspCmd(data, length);
        break;
    case TUNER_CMD_RESET:
        ProcessTunerResetCmd();
        break;
    case TUNER_CMD_RESET_RSP:
        ProcessTunerResetRspCmd(data, length);
        break;
    case TUNER_CMD_STANDBY:
        ProcessTunerStandbyCmd();
        break;
    case TUNER_CMD_STANDBY_RSP:
        ProcessTunerStandbyRspCmd(data, length);
        break;
    case TUNER_CMD_RESUME:
        ProcessTunerResumeCmd(data, length);
        break;
    case TUNER_CMD_RESUME_RSP:
        ProcessTunerResumeRspCmd(data, length);
        break;
    case TUNER_CMD_GET_STATUS:
        ProcessTunerStatusCmd(SAS_TAG_TUNER_STATUS, "GSTA");
        break;
    case TUNER_CMD_GET_LOCK_STATUS:
        ProcessTunerStatusCmd(SAS_TAG_TUNER_LOCK_STATUS, "GLST");
        break;
    case TUNER_CMD_GET_STATUS_RSP:
        ProcessTunerStatusRspCmd(StatusAnswer::Signal, data, length);
        break;
    case TUNER_CMD_GET_LOCK_STATUS_RSP:
        ProcessTunerStatusRspCmd(StatusAnswer::Lock, data, length);
        break;
    case TUNER_CMD_DONGLE_OUT:
        ProcessDongleOutCmd();
        break;
    case kGuardExpiredCommand:
        ProcessGuardExpired(data, length);
        break;
    default:
        sm_trace_l4(TRACE_MOD_TUNER, "Tuner_task recv msg command is %u.\r\n", command);
        break;
    }
}

void TunerMachine::ProcessTunerLockCmd(const uint8_t *data, uint32_t length) {
    // Going to locking from a waiting state would stop the guard through enter() and make the
    // awaited reset or standby answer be ignored.
    if (isWaitingState(state())) {
        sm_trace_l4(TRACE_MOD_TUNER, "ProcessTunerLockCmd()-no need to process\r\n");
        return;
    }
    if (data == nullptr || length < TUNER_LOCK_DATA_SIZE) {
        invalidParameters("ProcessTunerLockCmd");
        return;
    }
    if (sendToStick(SAS_TAG_TUNER_LOCK, data, TUNER_LOCK_DATA_SIZE)) {
        enter(TUNER_STATE_LOCKING);
    }
}

void TunerMachine::ProcessTunerLockRspCmd(const uint8_t *data, uint32_t length) {
    // An answer while idle counts too, so a success that follows a failed lock still moves the
    // state to locked.
    if (state() != TUNER_STATE_IDLE && state() != TUNER_STATE_LOCKING) {
        noNeedToProcess("ProcessTunerLockRspCmd", state());
        return;
    }
    uint32_t result = 0;
    if (!readResult(data, length, "ProcessTunerLockRspCmd", &result)) {
        return;
    }
    // One copy serves both calls, so a registration in between cannot split them. The raw answer
    // goes out before the state changes and the short result after it, so Tuner_GetState() gives
    // the old state in the first entry and the new one in the second. Result 0 gives locked and
    // flag 1; result 5 gives idle and flag 0.
    const Tuner_AnswerListener listener = answerListener();
    tell(listener.lockAnswer, "lock answer", data, length);
    const bool locked = result == 0;
    enter(locked ? TUNER_STATE_LOCKED : TUNER_STATE_IDLE);
    tell(listener.lockResult, "lock result", static_cast<uint8_t>(locked ? 1 : 0));
}

void TunerMachine::ProcessTunerResetCmd() {
    sendGuarded(SAS_TAG_TUNER_RESET, "REST", TUNER_STATE_RESETTING);
}

void TunerMachine::ProcessTunerResetRspCmd(const uint8_t *data, uint32_t length) {
    uint32_t result = 0;
    if (!awaitedResult(state(), TUNER_STATE_RESETTING, "ProcessTunerResetRspCmd", data, length,
                       &result)) {
        return;
    }
    // Both ways leave the resetting state through enter(), which stops the guard. A refused reset
    // returns to the state before it, such as locked, and the listener is told in either case.
    if (result == 0) {
        enter(TUNER_STATE_IDLE);
    } else {
        restoreSavedState();
    }
    tell(answerListener().resetAnswer, "reset answer", data, length);
}

void TunerMachine::ProcessTunerStandbyCmd() {
    sendGuarded(SAS_TAG_TUNER_STANDBY, "STBY", TUNER_STATE_STANDBY);
}

// A failed standby keeps the state (and its guard): the tuner is not parked
// for good when the stick never manages to go to standby.
void TunerMachine::ProcessTunerStandbyRspCmd(const uint8_t *data, uint32_t length) {
    uint32_t result = 0;
    if (awaitedResult(state(), TUNER_STATE_STANDBY, "ProcessTunerStandbyRspCmd", data, length,
                      &result) &&
        result == 0) {
        restoreSavedState();
    }
}

void TunerMachine::ProcessTunerResumeCmd(const uint8_t *data, uint32_t length) {
    if (data == nullptr || length == 0) {
        invalidParameters("ProcessTunerResumeCmd");
        return;
    }
    if (state() != TUNER_STATE_STANDBY) {
        noNeedToProcess("ProcessTunerResumeCmd", state());
        return;
    }
    sendLetters(SAS_TAG_TUNER_RESUME, "RESU");
}

void TunerMachine::ProcessTunerResumeRspCmd(const uint8_t *data, uint32_t length) {
    uint32_t result = 0;
    if (awaitedResult(state(), TUNER_STATE_STANDBY, "ProcessTunerResumeRspCmd", data, length,
                      &result) &&
        result != 0) {
        enter(TUNER_STATE_IDLE);
    }
}

void TunerMachine::ProcessTunerStatusCmd(uint16_t tag, const char *request) {
    if (state() == TUNER_STATE_IDLE || state() == TUNER_STATE_LOCKED) {
        sendLetters(tag, request);
    }
}

void TunerMachine::ProcessTunerStatusRspCmd(StatusAnswer kind, const uint8_t *data,
                                            uint32_t length) {
    // The state at arrival decides: an answer requested while locked is dropped when a lock
    // command has since moved the state to locking.
    if (state() != TUNER_STATE_IDLE && state() != TUNER_STATE_LOCKED) {
        noNeedToProcess("ProcessTunerStatusRspCmd", state());
        return;
    }
    if (data == nullptr || length == 0) {
        invalidParameters("ProcessTunerStatusRspCmd");
        return;
    }
    const Tuner_AnswerListener listener = answerListener();
    if (kind == StatusAnswer::Signal) {
        tell(listener.signalStatus, "signal status", data, length);
    } else {
        tell(listener.lockStatus, "lock status", data, length);
    }
}

void TunerMachine::ProcessDongleOutCmd() {
    // Allowed from every state; if a reset or standby was waiting, enter() also stops its guard,
    // so no later expiry brings the old state back.
    enter(TUNER_STATE_IDLE);
}

void TunerMachine::ProcessGuardExpired(const uint8_t *data, uint32_t length) {
    uint32_t number = 0;
    if (data == nullptr || length != sizeof(number)) {
        return;
    }
    std::memcpy(&number, data, sizeof(number));
    // An expiry can sit in the queue while an answer ends the wait or a newer request restarts it.
    // Both advance guardNumber_, so the old number no longer matches and the newer state survives.
    if (number != guardNumber_ || !isWaitingState(state())) {
        return;
    }
    guardArmed_ = false; // the one-shot timer has stopped by itself
    sm_trace_l4(TRACE_MOD_TUNER,
                "Tuner_task() - no answer in state %d within %d ms, back to state %d.\r\n", state(),
                TUNER_ANSWER_GUARD_MS, savedState_);
    restoreSavedState();
}

// A request made while another one waits keeps the state saved before the
// first, so that a fall-back never lands in a waiting state.
void TunerMachine::sendGuarded(uint16_t tag, const char *letters, uint8_t waitingState) {
    if (!sendLetters(tag, letters)) {
        return;
    }
    // From locked, a reset followed by a standby keeps locked as the saved state, and an expiry
    // returns there.
    if (!isWaitingState(state())) {
        savedState_ = state();
    }
    state_.store(waitingState);
    armGuard();
}

// Starting the timer again restarts its count.
void TunerMachine::armGuard() {
    ++guardNumber_;
    if (guardTimer_ == TIMER_INVALID_ID) {
        return;
    }
    // The number goes along as the callback's value: with the guard armed as 1 and disarmed to 2,
    // a late expiry carrying 1 is ignored.
    TIMER_SetTimerParameter(guardTimer_, TUNER_ANSWER_GUARD_MS, guardExpired, 0, guardNumber_);
    TIMER_StartAppTimer(guardTimer_);
    guardArmed_ = true;
}

void TunerMachine::disarmGuard() {
    ++guardNumber_; // an expiry already on its way is ignored
    if (guardArmed_) {
        TIMER_StopAppTimer(guardTimer_);
        guardArmed_ = false;
    }
}

void TunerMachine::enter(uint8_t state) {
    // The old state must be read before the store. Moves into a waiting state do not come here;
    // sendGuarded() stores them itself and restarts the guard.
    if (isWaitingState(state_.load()) && !isWaitingState(state)) {
        disarmGuard();
    }
    state_.store(state);
}

void TunerMachine::restoreSavedState() {
    enter(savedState_);
}

} // namespace tavello::tuner
