#include "clock_pump.h"

#include "quiet_threads.h"

#include <chrono>

namespace tavello::test {

namespace {

// A thread that never waits cannot hold the clock for longer than this.
constexpr auto kQuietLimit = std::chrono::milliseconds(1000);

} // namespace

ClockPump::ClockPump(os::TestClock &clock, uint64_t stepMs)
    : m_clock(clock), m_stepMs(stepMs), m_thread([this] { Run(); }) {}

ClockPump::~ClockPump() {
    m_stop = true;
    m_thread.join();
}

void ClockPump::Run() {
    while (!m_stop) {
        m_clock.advanceInSteps(m_stepMs, m_stepMs);
        m_moved += m_stepMs;
        // The step has woken the threads it concerns (the stick's transfers
        // through their clock watch): they run until they wait again.
        os::WaitForOtherThreads(kQuietLimit);
    }
}

} // namespace tavello::test
