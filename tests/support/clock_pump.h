// Moves a test clock on from a thread of its own while the GUI thread runs
// the receiver's start-up or waits for what the receiver reports: a step at
// a time, each once every other thread waits again, so that a busy machine
// slows the receiver down instead of letting time-outs overtake its work.
// See docs/decisions/0021-tests-wait-on-conditions.md.
#ifndef TAVELLO_TESTS_SUPPORT_CLOCK_PUMP_H
#define TAVELLO_TESTS_SUPPORT_CLOCK_PUMP_H

#include "test_clock.h"

#include <atomic>
#include <cstdint>
#include <thread>

namespace tavello::test {

class ClockPump {
public:
    explicit ClockPump(os::TestClock &clock, uint64_t stepMs = 10);
    ~ClockPump();
    ClockPump(const ClockPump &) = delete;
    ClockPump &operator=(const ClockPump &) = delete;

    // How far the clock has been moved.
    uint64_t MovedMs() const { return m_moved.load(); }

private:
    void Run();

    os::TestClock &m_clock;
    const uint64_t m_stepMs;
    std::atomic<bool> m_stop{false};
    std::atomic<uint64_t> m_moved{0};
    std::thread m_thread;
};

} // namespace tavello::test

#endif
