// The tuner task's state machine: one handler per command, run on the task
// "tuner" only. A request moves the state only when it went out to the
// stick; a reset or standby request whose answer does not come within the
// guard time falls back to the state it left.
#ifndef TAVELLO_STICK_TUNER_MACHINE_H
#define TAVELLO_STICK_TUNER_MACHINE_H

#include "stick/app/tuner.h"

#include <atomic>
#include <cstdint>

namespace tavello::tuner {

// The listener registered last (entries are null before the registration).
Tuner_AnswerListener answerListener();

// Internal command: the answer guard expired. Data: the guard's number.
inline constexpr uint32_t kGuardExpiredCommand = 13;

enum class StatusAnswer { Signal, Lock };

class TunerMachine {
public:
    // guardTimer: an application timer of the task, or TIMER_INVALID_ID.
    explicit TunerMachine(uint32_t guardTimer);

    void handle(uint32_t command, const uint8_t *data, uint32_t length);
    uint8_t state() const { return state_.load(); }

private:
    void ProcessTunerLockCmd(const uint8_t *data, uint32_t length);
    void ProcessTunerLockRspCmd(const uint8_t *data, uint32_t length);
    void ProcessTunerResetCmd();
    void ProcessTunerResetRspCmd(const uint8_t *data, uint32_t length);
    void ProcessTunerStandbyCmd();
    void ProcessTunerStandbyRspCmd(const uint8_t *data, uint32_t length);
    void ProcessTunerResumeCmd(const uint8_t *data, uint32_t length);
    void ProcessTunerResumeRspCmd(const uint8_t *data, uint32_t length);
    void ProcessTunerStatusCmd(uint16_t tag, const char *request);
    void ProcessTunerStatusRspCmd(StatusAnswer kind, const uint8_t *data, uint32_t length);
    void ProcessDongleOutCmd();
    void ProcessGuardExpired(const uint8_t *data, uint32_t length);

    // Sends a request that waits for its answer in a state of its own: the
    // state is saved and the guard armed, when the request went out.
    void sendGuarded(uint16_t tag, const char *letters, uint8_t waitingState);
    void armGuard();
    void disarmGuard();
    void enter(uint8_t state);
    void restoreSavedState();

    std::atomic<uint8_t> state_{0};
    uint8_t savedState_ = 0;
    uint32_t guardTimer_;
    uint32_t guardNumber_ = 0; // names the latest guard; older expiries are ignored
    bool guardArmed_ = false;
};

} // namespace tavello::tuner

#endif
