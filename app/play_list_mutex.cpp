#include "play_list_mutex.h"

OwnerCheckedMutex PlayListMutex;

void OwnerCheckedMutex::lock() {
    Q_ASSERT_X(!isHeldByCurrentThread(), "OwnerCheckedMutex::lock", "locked twice on one thread");
    mutex_.lock();
    owner_.store(std::this_thread::get_id(), std::memory_order_relaxed);
}

void OwnerCheckedMutex::unlock() {
    Q_ASSERT_X(isHeldByCurrentThread(), "OwnerCheckedMutex::unlock", "not held by this thread");
    owner_.store(std::thread::id(), std::memory_order_relaxed);
    mutex_.unlock();
}

// Only the holder stores its own id, so the answer is exact for the caller.
bool OwnerCheckedMutex::isHeldByCurrentThread() const {
    return owner_.load(std::memory_order_relaxed) == std::this_thread::get_id();
}
