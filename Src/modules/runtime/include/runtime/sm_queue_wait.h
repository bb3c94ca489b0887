// Whether a thread is blocked in a send to a full queue (QUEUE_WAIT). A
// thread that waits for another to finish a piece of work can tell from it
// that the other is stuck on a queue, whose reader may be the waiting
// thread itself, and stop waiting instead of waiting for ever.
#ifndef TAVELLO_RUNTIME_SM_QUEUE_WAIT_H
#define TAVELLO_RUNTIME_SM_QUEUE_WAIT_H

#include <atomic>

namespace tavello::runtime {

// The flag of the calling thread: set while it waits for room in a queue.
// It lives as long as the thread.
const std::atomic<bool> &waitingForQueueRoom();

} // namespace tavello::runtime

#endif
