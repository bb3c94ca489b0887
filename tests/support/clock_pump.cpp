#include "clock_pump.h"

#include "quiet_threads.h"

#include <chrono>

namespace tavello::test {

namespace {

// The stick's stream and transfers look at the test clock every millisecond
// of real time: after a step they are given that long to notice it.
constexpr auto kStickLook = std::chrono::milliseconds(2);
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
        std::this_thread::sleep_for(kStickLook);
        os::WaitForOtherThreads(kQuietLimit);
    }
}

} // namespace tavello::test
