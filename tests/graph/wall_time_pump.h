// Moves a test clock on as the wall clock moves, for tests that decode and
// present on wall time once the receiver is up.
#ifndef TAVELLO_TESTS_GRAPH_WALL_TIME_PUMP_H
#define TAVELLO_TESTS_GRAPH_WALL_TIME_PUMP_H

#include "test_clock.h"

#include <atomic>
#include <thread>

namespace tavello::test {

class WallTimePump {
public:
    explicit WallTimePump(os::TestClock &clock);
    ~WallTimePump();
    WallTimePump(const WallTimePump &) = delete;
    WallTimePump &operator=(const WallTimePump &) = delete;

private:
    void run();

    os::TestClock &clock_;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

} // namespace tavello::test

#endif
