// Waiting in tests for something another thread or task does.
#ifndef TAVELLO_TEST_SUPPORT_WAIT_UNTIL_H
#define TAVELLO_TEST_SUPPORT_WAIT_UNTIL_H

#include <chrono>
#include <thread>

namespace tavello::test {

// Polls condition every millisecond (real time) until it holds or timeout
// passes; its last value.
template <typename Condition>
bool WaitUntil(Condition condition, std::chrono::milliseconds timeout = std::chrono::seconds(20)) {
    auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!condition()) {
        if (std::chrono::steady_clock::now() >= deadline) {
            return condition();
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

} // namespace tavello::test

#endif
