// Waiting for a platform-clock time that a state change may cut short. The
// virtual stick's transfers wait like this, so that an unplug ends them at
// once while their time-outs and pacing still run on the platform clock.
#ifndef TAVELLO_VIRTUALSTICK_CLOCK_WAIT_H
#define TAVELLO_VIRTUALSTICK_CLOCK_WAIT_H

#include <condition_variable>
#include <cstdint>
#include <limits>
#include <mutex>

namespace tavello::vstick {

inline constexpr uint64_t kNoDeadline = std::numeric_limits<uint64_t>::max();

uint64_t clockNowMs();

// One wait on changed, ending at a notify or, at the latest, soon after the
// platform clock reaches wakeMs. Callers look at their state again and loop.
// On a clock that tells its moves the caller's changed must be notified,
// under the lock, on every move of the clock (os::ClockMoveWatch).
void waitOnClock(std::unique_lock<std::mutex> &held, std::condition_variable &changed,
                 uint64_t wakeMs);

// Sleeps on the platform clock until it reaches wakeMs, however far the
// clock moved before the sleep began.
void sleepUntil(uint64_t wakeMs);

// The deadline of a transfer time-out; 0 or less waits without limit.
uint64_t transferDeadline(int timeoutMs);

} // namespace tavello::vstick

#endif
