// Whether the receiver has done the work it was given: every other thread of
// the test program waits (for a message, a lock, a time or a transfer) and
// none is running or ready to run. A scenario that moves the test clock only
// then never lets a table time-out overtake sections that are still on
// their way through a busy machine.
#ifndef TAVELLO_TESTS_SUPPORT_QUIET_THREADS_H
#define TAVELLO_TESTS_SUPPORT_QUIET_THREADS_H

#include <chrono>

namespace tavello::test {

// One look at the states of the process's threads (Linux /proc).
bool OtherThreadsWait();

// Looks until OtherThreadsWait() holds or timeout (real time) has passed;
// its last value.
bool WaitForOtherThreads(std::chrono::milliseconds timeout);

} // namespace tavello::test

#endif
