// Whether the threads of the process have done the work they were given:
// every other thread waits (for a message, a lock, a time or a transfer) and
// none is running or ready to run. A test that moves its clock only then
// never lets a time-out overtake work that is still on its way through a
// busy machine.
#ifndef TAVELLO_TESTS_SUPPORT_CLOCK_QUIET_THREADS_H
#define TAVELLO_TESTS_SUPPORT_CLOCK_QUIET_THREADS_H

#include <chrono>

#include <sys/types.h>

namespace tavello::os {

// Whether the thread with this kernel id is running or ready to run; false
// once it has gone.
bool ThreadRuns(pid_t tid);

// One look at the states of the process's threads (Linux /proc).
bool OtherThreadsWait();

// Looks until OtherThreadsWait() holds or timeout (real time) has passed;
// its last value.
bool WaitForOtherThreads(std::chrono::milliseconds timeout);

} // namespace tavello::os

#endif
