// Recording stand-ins for the neighbours of the tuner and the stick's
// private application: the status monitors' locked flag and signal hand-on
// (for programs that link the recorded_si_neighbours target) and the calls
// into the stick software upgrade's message entry (for programs that wrap
// SAS_UPGRADE_Process). (The scan and the zapper are recorded by
// si_neighbour_standins.h.) Each call is recorded with a copy of its data,
// from any thread.
#ifndef TAVELLO_TEST_SUPPORT_STICK_APP_STANDINS_H
#define TAVELLO_TEST_SUPPORT_STICK_APP_STANDINS_H

#include <chrono>
#include <cstdint>
#include <functional>
#include <vector>

namespace tavello::test {

enum class StickNeighbour {
    LockedFlag, // MONITOR_SetLockedFlag: value = flag
    SignStatus, // MONITOR_NotifySignStatus: value = answer kind
    Upgrade,    // SAS_UPGRADE_Process: value = tag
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

} // namespace tavello::test

#endif
