// A clock that moves only when told to. Sleepers wake when advance() passes
// their deadline; local time moves with it. Every move is told to the
// ClockMoveWatches.
#ifndef TAVELLO_TESTS_SUPPORT_CLOCK_TEST_CLOCK_H
#define TAVELLO_TESTS_SUPPORT_CLOCK_TEST_CLOCK_H

#include "clock.h"

#include <condition_variable>
#include <mutex>
#include <vector>

namespace tavello::os {

class TestClock : public Clock {
public:
    // startMs: the monotonic value at start; utcStart: the wall time at start.
    explicit TestClock(uint64_t startMs = 1000000, int64_t utcStart = 1767225600 /* 2026-01-01 */);
    ~TestClock() override;

    uint64_t nowMs() override;
    void sleepMs(uint32_t ms) override;
    void utcNow(int64_t *seconds, uint32_t *ms) override;
    bool tellsMoves() override { return true; }

    // Moves time on and wakes every sleeper whose deadline has come.
    void advance(uint64_t ms);
    // Moves time on in steps of stepMs. After each step it waits until every
    // thread the step woke sleeps on this clock again. A woken thread that
    // waits for something else instead (a message, a lock, a transfer, its
    // end) is given settleMs of real time, counted while it waits and not
    // while it runs or waits for the processor.
    void advanceInSteps(uint64_t totalMs, uint64_t stepMs, uint32_t settleMs = 20);
    // Wakes every sleeper at once and makes later sleeps on this clock
    // return at once; used when the clock is taken out of service.
    void retire();
    // Threads sleeping on this clock right now.
    int sleepers();
    // Blocks (real time, up to timeoutMs) until at least n threads sleep.
    bool waitForSleepers(int n, uint32_t timeoutMs = 5000);

    // A thread sleeping on this clock.
    struct Sleeper;

private:
    void settle(const std::vector<Sleeper> &woken, uint32_t settleMs);

    std::mutex mutex_;
    std::condition_variable changed_;
    uint64_t nowMs_;
    uint64_t startMs_;
    int64_t utcStart_;
    int sleepers_ = 0;
    bool retired_ = false;
};

// Installs a TestClock for the scope of a test and restores the real clock.
// Tasks may still be inside a sleep on it when the scope ends, so the clock
// is retired, not destroyed: it stays valid until the process ends.
class ScopedTestClock {
public:
    explicit ScopedTestClock(uint64_t startMs = 1000000, int64_t utcStart = 1767225600);
    ~ScopedTestClock();
    ScopedTestClock(const ScopedTestClock &) = delete;
    ScopedTestClock &operator=(const ScopedTestClock &) = delete;
    TestClock &operator*() { return *clock_; }
    TestClock *operator->() { return clock_; }
    TestClock *get() { return clock_; }

private:
    TestClock *clock_;
};

} // namespace tavello::os

#endif
