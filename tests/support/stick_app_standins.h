// Recording stand-ins for the listeners of the stick's applications: what
// the tuner task hands on to its registered listener (recordTunerAnswers)
// and what reaches a receiver of the stick's messages that a test
// registers with the private application. (The scan and the zapper are
// recorded by si_neighbour_standins.h.) Each call is recorded with a copy of
// its data, from any thread.
#ifndef TAVELLO_TEST_SUPPORT_STICK_APP_STANDINS_H
#define TAVELLO_TEST_SUPPORT_STICK_APP_STANDINS_H

#include <chrono>
#include <cstdint>
#include <functional>
#include <vector>

namespace tavello::test {

enum class StickNeighbour {
    // What the tuner hands on; value = the tuner's state at the call.
    LockAnswer,
    LockResult, // value = 1 locked, 0 not
    ResetAnswer,
    SignalStatus,
    LockStatus,
    Upgrade, // a message for the software upgrade: value = tag
};

struct StickCall {
    uint32_t value;
    std::vector<uint8_t> data;
};

std::vector<StickCall> callsTo(StickNeighbour neighbour);
// Waits (real time) until a call to the neighbour satisfies the predicate.
bool waitForCall(StickNeighbour neighbour, const std::function<bool(const StickCall &)> &predicate,
                 std::chrono::milliseconds timeout = std::chrono::seconds(5));
void clearStickCalls();
// What the stand-ins call.
void recordStickCall(StickNeighbour neighbour, uint32_t value, const uint8_t *data,
                     uint32_t length);
// Registers a tuner listener that records every answer it is handed.
void recordTunerAnswers();
// A signal-status or lock-status answer (tuner_status_t), cut to size bytes.
std::vector<uint8_t> tunerStatus(uint8_t lockState, uint8_t strength, uint8_t quality,
                                 size_t size = 16);

} // namespace tavello::test

#endif
