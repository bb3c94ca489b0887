// Detached pthreads behind a start gate. A thread created without auto-start
// waits on its gate until OSAL_ResumeThread opens it, which stands in for a
// thread created suspended.
#include "osal.h"

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <new>
#include <sched.h>

struct OSAL_Thread {
    OSAL_ThreadRoutine routine;
    void *arg;
    uint32_t id;
    std::mutex gateLock;
    std::condition_variable gateOpened;
    bool gateOpen;
    // One reference for the handle, one for the running thread; the record
    // goes when both have let go, so a closed handle never pulls the gate
    // away from a thread still waiting on it.
    std::atomic<int> references{2};
};

namespace {

std::atomic<uint32_t> nextThreadId{1};

void releaseReference(OSAL_Thread *thread) {
    if (thread->references.fetch_sub(1, std::memory_order_acq_rel) == 1) {
        delete thread;
    }
}

void waitForGate(OSAL_Thread *thread) {
    std::unique_lock<std::mutex> lock(thread->gateLock);
    thread->gateOpened.wait(lock, [thread] { return thread->gateOpen; });
}

void *threadMain(void *context) {
    auto *thread = static_cast<OSAL_Thread *>(context);
    waitForGate(thread);
    OSAL_ThreadRoutine routine = thread->routine;
    void *arg = thread->arg;
    routine(arg);
    releaseReference(thread);
    return nullptr;
}

bool startDetached(OSAL_Thread *thread, bool timeCritical) {
    pthread_attr_t attributes;
    if (pthread_attr_init(&attributes) != 0) {
        return false;
    }
    pthread_attr_setdetachstate(&attributes, PTHREAD_CREATE_DETACHED);
    if (timeCritical) {
        sched_param parameters{};
        parameters.sched_priority = sched_get_priority_max(SCHED_FIFO);
        pthread_attr_setinheritsched(&attributes, PTHREAD_EXPLICIT_SCHED);
        pthread_attr_setschedpolicy(&attributes, SCHED_FIFO);
        pthread_attr_setschedparam(&attributes, &parameters);
    }
    pthread_t handle;
    int result = pthread_create(&handle, &attributes, threadMain, thread);
    pthread_attr_destroy(&attributes);
    return result == 0;
}

OSAL_THREAD createThread(OSAL_ThreadRoutine routine, void *arg, int autoStart, uint32_t *idOut,
                         bool timeCritical) {
    if (routine == nullptr) {
        return nullptr;
    }
    auto *thread = new (std::nothrow) OSAL_Thread;
    if (thread == nullptr) {
        return nullptr;
    }
    thread->routine = routine;
    thread->arg = arg;
    thread->id = nextThreadId.fetch_add(1);
    thread->gateOpen = autoStart != 0;
    // Real-time scheduling needs a privilege the program usually lacks; the
    // thread then runs at the default priority.
    bool started =
        startDetached(thread, timeCritical) || (timeCritical && startDetached(thread, false));
    if (!started) {
        delete thread;
        return nullptr;
    }
    if (idOut != nullptr) {
        *idOut = thread->id;
    }
    return thread;
}

} // namespace

extern "C" {

OSAL_THREAD OSAL_CreateThread(uint32_t /*stackSize*/, OSAL_ThreadRoutine routine, void *arg,
                              int autoStart, uint32_t *idOut) {
    return createThread(routine, arg, autoStart, idOut, false);
}

OSAL_THREAD OSAL_CreateTimeCriticalThread(uint32_t /*stackSize*/, OSAL_ThreadRoutine routine,
                                          void *arg, int autoStart, uint32_t *idOut) {
    return createThread(routine, arg, autoStart, idOut, true);
}

int OSAL_ResumeThread(OSAL_THREAD thread) {
    if (thread == nullptr) {
        return -1;
    }
    {
        std::lock_guard<std::mutex> guard(thread->gateLock);
        thread->gateOpen = true;
    }
    thread->gateOpened.notify_all();
    return 0;
}

void OSAL_CloseThreadHandle(OSAL_THREAD thread) {
    if (thread != nullptr) {
        releaseReference(thread);
    }
}

int OSAL_InitMutex(pthread_mutex_t *mutex) {
    if (mutex == nullptr) {
        return -1;
    }
    return pthread_mutex_init(mutex, nullptr);
}

} // extern "C"
