// The status monitors' entries that the tuner task calls, recorded. Reached
// instead of the real monitors (si library) by programs linked with the
// recorded_si_neighbours target, which wraps the two symbols.
#include "stick_app_standins.h"

#include <cstdint>

using tavello::test::recordStickCall;
using tavello::test::StickNeighbour;

extern "C" {

void __wrap_MONITOR_SetLockedFlag(uint8_t flag) {
    recordStickCall(StickNeighbour::LockedFlag, flag, nullptr, 0);
}

int __wrap_MONITOR_NotifySignStatus(uint8_t kind, const uint8_t *answer, uint32_t length) {
    recordStickCall(StickNeighbour::SignStatus, kind, answer, length);
    return 0;
}

} // extern "C"
