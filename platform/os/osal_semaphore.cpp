// Counting semaphores on POSIX sem_t. Time-outs are measured on the real
// monotonic clock, so a test clock never stretches or shortens them.
#include "osal.h"

#include <cerrno>
#include <ctime>
#include <new>
#include <semaphore.h>

struct OSAL_Semaphore {
    sem_t sem;
};

namespace {

timespec monotonicDeadline(int32_t timeoutMs) {
    timespec deadline{};
    clock_gettime(CLOCK_MONOTONIC, &deadline);
    deadline.tv_sec += timeoutMs / 1000;
    deadline.tv_nsec += static_cast<long>(timeoutMs % 1000) * 1000000L;
    if (deadline.tv_nsec >= 1000000000L) {
        deadline.tv_sec += 1;
        deadline.tv_nsec -= 1000000000L;
    }
    return deadline;
}

int waitForever(sem_t *sem) {
    while (sem_wait(sem) != 0) {
        if (errno != EINTR) {
            return 0;
        }
    }
    return 1;
}

int waitUntil(sem_t *sem, const timespec &deadline) {
    while (sem_clockwait(sem, CLOCK_MONOTONIC, &deadline) != 0) {
        if (errno != EINTR) {
            return 0;
        }
    }
    return 1;
}

} // namespace

extern "C" {

int OSAL_CreateSemaphore(OSAL_SEM *sem, const char * /*name*/, uint32_t initialCount) {
    if (sem == nullptr) {
        return -1;
    }
    *sem = nullptr;
    if (initialCount > OSAL_SEM_MAX_COUNT) {
        return -1;
    }
    auto *created = new (std::nothrow) OSAL_Semaphore;
    if (created == nullptr) {
        return -1;
    }
    if (sem_init(&created->sem, 0, initialCount) != 0) {
        delete created;
        return -1;
    }
    *sem = created;
    return 0;
}

void OSAL_DeleteSemaphore(OSAL_SEM sem) {
    if (sem == nullptr) {
        return;
    }
    sem_destroy(&sem->sem);
    delete sem;
}

int OSAL_WaitSemaphore(OSAL_SEM sem, int32_t timeoutMs) {
    if (sem == nullptr) {
        return 0;
    }
    if (timeoutMs < 0) {
        return waitForever(&sem->sem);
    }
    if (timeoutMs == 0) {
        return sem_trywait(&sem->sem) == 0 ? 1 : 0;
    }
    return waitUntil(&sem->sem, monotonicDeadline(timeoutMs));
}

int OSAL_SignalSemaphore(OSAL_SEM sem) {
    if (sem == nullptr) {
        return 0;
    }
    // No lock around check and post: a waiter may delete the semaphore as
    // soon as the post has woken it, so nothing of it may be touched after
    // the post. Racing releasers can therefore pass the maximum by their
    // number, and sem_post itself stops at SEM_VALUE_MAX.
    int count = 0;
    if (sem_getvalue(&sem->sem, &count) != 0 || count >= OSAL_SEM_MAX_COUNT) {
        return 0;
    }
    return sem_post(&sem->sem) == 0 ? 1 : 0;
}

} // extern "C"
