// Fixed-size message rings guarded by three semaphores: "semQlock" for the
// indexes, "semQsend" counting stored messages, "semQrecv" waking a sender
// that found the ring full.
#include "runtime/sm_queue.h"
#include "runtime/sm_queue_wait.h"

#include "runtime/sm_heap.h"
#include "runtime/sm_trace.h"

#include <cstring>

namespace {

// Messages are copied by value into and out of the ring. A sender stores under semQlock and then
// signals semQsend; a receiver waits on semQsend first and takes semQlock after that. No thread
// waits for a message or for room while holding semQlock, because the other side needs that lock
// to provide either. While a sender sleeps on a full ring, this per-thread flag is true, and
// waitingForQueueRoom() exposes it.
thread_local std::atomic<bool> t_waitingForRoom{false};

constexpr int32_t kPopWaitMs = 100;

// A null ring marks a queue whose creation failed or that was destroyed.
bool isCreated(const SM_Queue *queue) {
    return queue != nullptr && queue->ring != nullptr;
}

bool isEmpty(const SM_Queue *queue) {
    return queue->readIndex == queue->writeIndex;
}

// One slot always stays free, so a full ring is told apart from an empty one.
bool isFull(const SM_Queue *queue) {
    // With msgCount 50 at most 49 messages fit: writeIndex 49 and readIndex 0 give (49 + 1) % 50
    // == 0, which is full.
    return (queue->writeIndex + 1) % queue->msgCount == queue->readIndex;
}

uint8_t *slotAt(const SM_Queue *queue, uint32_t index) {
    return queue->ring + static_cast<size_t>(index) * queue->msgSize;
}

void lock(const SM_Queue *queue) {
    SM_WaitSemaphore(queue->semQlock, SM_WAIT_FOREVER);
}

void unlock(const SM_Queue *queue) {
    SM_SignalSemaphore(queue->semQlock);
}

unsigned addressForTrace(const void *address) {
    return static_cast<unsigned>(reinterpret_cast<uintptr_t>(address));
}

// Runs after semQlock is released, so the policy comes in as a copy read under the lock.
void traceQueueFull(const SM_Queue *queue, uint32_t policy) {
    OSAL_LocalTime now;
    OSAL_GetLocalTime(&now);
    sm_trace_l4(TRACE_MOD_RUNTIME, "queue full %4d/%02d/%02d %02d:%02d:%02d.%03d\n", now.year,
                now.month, now.day, now.hour, now.minute, now.second, now.millisecond);
    sm_trace_l4(TRACE_MOD_RUNTIME, "SM_SendQueue() - queue is full, queue:0x%x type:%d.\r\n",
                addressForTrace(queue), static_cast<int>(policy));
}

enum class TimeoutLine { WithWait, Plain };

void traceTimeout(TimeoutLine line, int32_t timeoutMs) {
    if (line == TimeoutLine::WithWait) {
        sm_trace_l8(TRACE_MOD_RUNTIME, "SM_ReceiveQueue() - wait queue timeout=%dms\r\n",
                    static_cast<int>(timeoutMs));
    } else {
        sm_trace_l8(TRACE_MOD_RUNTIME, "SM_ReceiveQueue() - wait queue timeout.\r\n");
    }
}

// Waits for a message and takes the oldest out of the ring, copying it into
// buf unless buf is null. 1 when one was taken.
int takeOldest(SM_Queue *queue, void *buf, int32_t timeoutMs, TimeoutLine line) {
    if (!isCreated(queue)) {
        return 0;
    }
    // Each count taken here stands for one stored message, so a timeout leaves the ring untouched.
    if (SM_WaitSemaphore(queue->semQsend, timeoutMs) != 1) {
        traceTimeout(line, timeoutMs);
        return 0;
    }
    lock(queue);
    if (isEmpty(queue)) {
        unlock(queue);
        sm_trace_l4(TRACE_MOD_RUNTIME, "SM_ReceiveQueue() - queue empty\r\n");
        return 0;
    }
    // Must be read before readIndex moves, since the ring is no longer full afterwards.
    bool wasFull = isFull(queue);
    if (buf != nullptr) {
        std::memcpy(buf, slotAt(queue, queue->readIndex), queue->msgSize);
    }
    queue->readIndex = (queue->readIndex + 1) % queue->msgCount;
    // Only the step from full to not full wakes a sender. With no sender waiting the count stays
    // behind, and a later sender may wake early, which its loop tolerates.
    if (wasFull) {
        SM_SignalSemaphore(queue->semQrecv);
    }
    unlock(queue);
    return 1;
}

} // namespace

extern "C" {

// Reports no result: after a failure ring is null, and later sends and receives return 0.
void SM_CreateQueue(SM_Queue *queue, uint32_t policy, uint32_t msgSize, uint32_t msgCount,
                    const char * /*name*/) {
    if (queue == nullptr) {
        return;
    }
    // Old contents are overwritten, not released, so the queue must not be a live one.
    std::memset(queue, 0, sizeof *queue);
    queue->policy = policy;
    queue->msgSize = msgSize != 0 ? msgSize : SM_QUEUE_DEFAULT_MSG_SIZE;
    queue->msgCount = msgCount != 0 ? msgCount : SM_QUEUE_DEFAULT_MSG_COUNT;
    size_t ringBytes = static_cast<size_t>(queue->msgSize) * queue->msgCount;
    auto *ring = static_cast<uint8_t *>(SM_Malloc(ringBytes));
    if (ring == nullptr) {
        return;
    }
    std::memset(ring, 0, ringBytes);
    bool semaphoresCreated = SM_CreateSemaphore(&queue->semQlock, "semQlock", 1) == 0 &&
                             SM_CreateSemaphore(&queue->semQsend, "semQsend", 0) == 0 &&
                             SM_CreateSemaphore(&queue->semQrecv, "semQrecv", 0) == 0;
    // Set even when a semaphore failed, so that SM_DestroyQueue frees the ring too.
    queue->ring = ring;
    if (!semaphoresCreated) {
        SM_DestroyQueue(queue);
    }
}

// Takes no lock, so no other thread may still be using the queue. The task table ensures this by
// destroying it with the last reference to its record.
void SM_DestroyQueue(SM_Queue *queue) {
    if (queue == nullptr) {
        return;
    }
    SM_DeleteSemaphore(queue->semQlock);
    SM_DeleteSemaphore(queue->semQsend);
    SM_DeleteSemaphore(queue->semQrecv);
    SM_Free(queue->ring);
    queue->semQlock = nullptr;
    queue->semQsend = nullptr;
    queue->semQrecv = nullptr;
    queue->ring = nullptr;
    queue->msgSize = 0;
    queue->msgCount = 0;
    queue->readIndex = 0;
    queue->writeIndex = 0;
}

// Returns 1 when stored, 2 when full under QUEUE_REPORT_FULL, and 0 for a null message, an
// uncreated queue or a full ring under a policy other than these two.
int SM_SendQueue(SM_Queue *queue, const void *msg) {
    if (msg == nullptr) {
        sm_trace_l4(TRACE_MOD_RUNTIME, "SM_SendQueue() - null msg\r\n");
        return 0;
    }
    if (!isCreated(queue)) {
        sm_trace_l4(TRACE_MOD_RUNTIME, "SM_SendQueue() - Queue is not created.\r\n");
        return 0;
    }
    lock(queue);
    bool waited = false;
    // Checked again after each wake-up, because another sender may have filled the free slot
    // before this one got the lock back.
    while (isFull(queue)) {
        uint32_t policy = queue->policy;
        unlock(queue);
        traceQueueFull(queue, policy);
        if (policy == QUEUE_REPORT_FULL) {
            return 2;
        }
        if (policy != QUEUE_WAIT) {
            return 0;
        }
        t_waitingForRoom.store(true);
        SM_WaitSemaphore(queue->semQrecv, SM_WAIT_FOREVER);
        t_waitingForRoom.store(false);
        waited = true;
        lock(queue);
    }
    std::memcpy(slotAt(queue, queue->writeIndex), msg, queue->msgSize);
    queue->writeIndex = (queue->writeIndex + 1) % queue->msgCount;
    SM_SignalSemaphore(queue->semQsend);
    // A receiver wakes one sender only when it frees a slot of a full ring.
    // If several slots came free meanwhile, hand the wake-up on, or a second
    // waiting sender would sleep for ever next to free slots.
    if (waited && !isFull(queue)) {
        // Example with 4 slots, 3 messages and senders A and B waiting: a receiver takes two
        // messages but signals once, for the first. A stores its message, sees room left and wakes
        // B.
        SM_SignalSemaphore(queue->semQrecv);
    }
    unlock(queue);
    return 1;
}

int SM_ReceiveQueue(SM_Queue *queue, void *buf, int32_t timeoutMs) {
    if (buf == nullptr) {
        return 0;
    }
    return takeOldest(queue, buf, timeoutMs, TimeoutLine::WithWait);
}

int SM_PopQueueMsg(SM_Queue *queue, void *buf) {
    if (buf == nullptr) {
        return 0;
    }
    return takeOldest(queue, buf, kPopWaitMs, TimeoutLine::Plain);
}

int SM_FreeCurQueueBuf(SM_Queue *queue) {
    return takeOldest(queue, nullptr, kPopWaitMs, TimeoutLine::Plain);
}

// Copies the oldest message without waiting for one. readIndex and the semQsend count stay as they
// are, so the message can still be received.
int SM_GetQueueMsg(SM_Queue *queue, void *buf) {
    if (buf == nullptr || !isCreated(queue)) {
        return 0;
    }
    lock(queue);
    bool found = !isEmpty(queue);
    if (found) {
        std::memcpy(buf, slotAt(queue, queue->readIndex), queue->msgSize);
    }
    unlock(queue);
    return found ? 1 : 0;
}

// The answer may be outdated on return, as other threads can send or receive once the lock is
// released.
int SM_IsQueueEmpty(SM_Queue *queue) {
    if (!isCreated(queue)) {
        return 1;
    }
    lock(queue);
    bool empty = isEmpty(queue);
    unlock(queue);
    return empty ? 1 : 0;
}

} // extern "C"

// Refers to the calling thread's own flag, so the thread to be watched must make the call, and the
// reference is valid only while that thread lives.
const std::atomic<bool> &tavello::runtime::waitingForQueueRoom() {
    return t_waitingForRoom;
}
