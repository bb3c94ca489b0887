// Holds a semaphore of initial count 1, a runtime mutex, for one scope.
#ifndef TAVELLO_RUNTIME_SM_SEMAPHORE_GUARD_H
#define TAVELLO_RUNTIME_SM_SEMAPHORE_GUARD_H

#include "runtime/sm_semaphore.h"

namespace tavello::runtime {

class SemaphoreGuard {
public:
    explicit SemaphoreGuard(SM_SEM lock) : lock_(lock) { SM_WaitSemaphore(lock_, SM_WAIT_FOREVER); }
    ~SemaphoreGuard() { SM_SignalSemaphore(lock_); }
    SemaphoreGuard(const SemaphoreGuard &) = delete;
    SemaphoreGuard &operator=(const SemaphoreGuard &) = delete;

private:
    SM_SEM lock_;
};

} // namespace tavello::runtime

#endif
