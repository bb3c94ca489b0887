// Waiting in tests for something another thread or task does. A wait names
// what it waits for; when that does not come within the bound, the name and
// the time waited are printed, so that the failure says which state never
// came. WaitWithEvents (wait_with_events.h) is the same for a thread that
// runs a Qt event loop. A check that something did not happen first lets
// the threads finish what they were given (ThreadsSettled), instead of
// sleeping for a while that a loaded machine may not give them.
#ifndef TAVELLO_TEST_SUPPORT_WAIT_UNTIL_H
#define TAVELLO_TEST_SUPPORT_WAIT_UNTIL_H

#include "quiet_threads.h"

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

namespace tavello::test {

// Prints that what did not come within timeout, with the time waited since
// start.
inline void ReportWaitTimeout(const std::string &what, std::chrono::steady_clock::time_point start,
                              std::chrono::milliseconds timeout) {
    const auto waited = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now() - start);
    std::fprintf(stderr, "waited %lld ms (bound %lld ms) for %s: it did not come\n",
                 static_cast<long long>(waited.count()), static_cast<long long>(timeout.count()),
                 what.c_str());
}

// Polls condition every millisecond (real time) until it holds or timeout
// passes; its last value. On a time-out what is printed with the time
// waited.
template <typename Condition>
bool WaitUntil(const std::string &what, Condition condition,
               std::chrono::milliseconds timeout = std::chrono::seconds(20)) {
    const auto start = std::chrono::steady_clock::now();
    const auto deadline = start + timeout;
    while (!condition()) {
        if (std::chrono::steady_clock::now() >= deadline) {
            if (condition()) {
                return true;
            }
            ReportWaitTimeout(what, start, timeout);
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// Whether every other thread of the process came to wait (for a message, a
// lock, a time or a transfer: os::WaitForOtherThreads) within timeout, a
// bound that only a hang exceeds: the work the last step gave them is done.
// When not, it is printed with after, the step they were settling from.
inline bool ThreadsSettled(const std::string &after,
                           std::chrono::milliseconds timeout = std::chrono::seconds(20)) {
    const auto start = std::chrono::steady_clock::now();
    if (os::WaitForOtherThreads(timeout)) {
        return true;
    }
    ReportWaitTimeout("the threads at rest after " + after, start, timeout);
    return false;
}

// The same for a gtest assertion, whose failure shows the condition's
// source text as the name of what was waited for.
template <typename Condition>
bool WaitUntil(Condition condition, std::chrono::milliseconds timeout = std::chrono::seconds(20)) {
    return WaitUntil("the asserted condition", condition, timeout);
}

} // namespace tavello::test

#endif
