/*
 * Advances the test clock from its own thread about every 5 ms until the destructor stops and
 * joins it.
 */
#include "wall_time_pump.h"

#include <chrono>

namespace tavello::test {

WallTimePump::WallTimePump(os::TestClock &clock) : clock_(clock), thread_([this] { run(); }) {}

WallTimePump::~WallTimePump() {
    stop_ = true;
    thread_.join();
}

void WallTimePump::run() {
    using std::chrono::milliseconds;
    const auto start = std::chrono::steady_clock::now();
    uint64_t moved = 0;
    while (!stop_) {
        std::this_thread::sleep_for(milliseconds(5));
        const auto due = static_cast<uint64_t>(
            std::chrono::duration_cast<milliseconds>(std::chrono::steady_clock::now() - start)
                .count());
        // Measuring from the start keeps rounding from adding up: at 5 and then 11 ms elapsed it
        // advances 5, then 6.
        clock_.advance(due - moved);
        moved = due;
    }
}

} // namespace tavello::test
