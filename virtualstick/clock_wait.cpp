// On the real clock a condition variable can wait for the whole rest. A clock
// that tells its moves jumps when a test moves it: its moves wake the waiter
// (the device's ClockMoveWatch); another clock of a test is looked at every
// millisecond.
#include "clock_wait.h"

#include "clock.h"

#include <algorithm>
#include <chrono>
#include <cstdint>

namespace tavello::vstick {

namespace {

constexpr uint64_t kLongestWaitMs = 1000;
constexpr uint64_t kTestClockLookMs = 1;
// The moves of a clock that tells them wake the waiter; it looks again after
// this much real time regardless (a clock put in place of the one it waited
// on).
constexpr uint64_t kMovingClockLookMs = 100;

} // namespace

uint64_t clockNowMs() {
    return os::currentClock().nowMs();
}

void waitOnClock(std::unique_lock<std::mutex> &held, std::condition_variable &changed,
                 uint64_t wakeMs) {
    os::Clock &clock = os::currentClock();
    uint64_t now = clock.nowMs();
    if (now >= wakeMs) {
        return;
    }
    uint64_t slice = kTestClockLookMs;
    if (&clock == &os::systemClock()) {
        slice = std::min(wakeMs - now, kLongestWaitMs);
    } else if (clock.tellsMoves()) {
        slice = kMovingClockLookMs;
    }
    changed.wait_for(held, std::chrono::milliseconds(slice));
}

void sleepUntil(uint64_t wakeMs) {
    os::Clock &clock = os::currentClock();
    for (uint64_t now = clock.nowMs(); now < wakeMs; now = clock.nowMs()) {
        clock.sleepMs(static_cast<uint32_t>(std::min<uint64_t>(wakeMs - now, UINT32_MAX)));
    }
}

uint64_t transferDeadline(int timeoutMs) {
    return timeoutMs > 0 ? clockNowMs() + static_cast<uint64_t>(timeoutMs) : kNoDeadline;
}

} // namespace tavello::vstick
