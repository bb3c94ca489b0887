// The clock behind every tick, sleep and local-time call of the program.
// A test installs its own clock to drive time-outs without waiting.
#ifndef TAVELLO_PLATFORM_OS_CLOCK_H
#define TAVELLO_PLATFORM_OS_CLOCK_H

#include <cstdint>
#include <ctime>

namespace tavello::os {

class Clock {
public:
    virtual ~Clock() = default;
    // Monotonic milliseconds.
    virtual uint64_t nowMs() = 0;
    virtual void sleepMs(uint32_t ms) = 0;
    // Seconds and milliseconds since 1970 (UTC).
    virtual void utcNow(int64_t *seconds, uint32_t *ms) = 0;
    // Whether the clock tells every move of its own to the ClockMoveWatches
    // (clock_move_watch.h): a clock that moves only when told to.
    virtual bool tellsMoves() { return false; }
};

// The real clock: CLOCK_MONOTONIC, nanosleep and the system time.
Clock &systemClock();
// The clock in force: the installed one, or the real one.
Clock &currentClock();
// Whether the real clock is in force. A wait for a time of the real clock
// may last until that time; a test clock moves only when a test moves it,
// so a wait for its time looks at it again in short real-time steps.
bool realClockInForce();
// Installs a clock process-wide; null restores the real one. The caller keeps
// the clock alive while it is installed.
void installClock(Clock *clock);

} // namespace tavello::os

#endif
