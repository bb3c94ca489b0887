// Semaphores of the runtime: the platform's counting semaphores.
#include "runtime/sm_semaphore.h"

extern "C" {

int SM_CreateSemaphore(SM_SEM *sem, const char *name, uint32_t initialCount) {
    return OSAL_CreateSemaphore(sem, name, initialCount);
}

void SM_DeleteSemaphore(SM_SEM sem) {
    OSAL_DeleteSemaphore(sem);
}

int SM_WaitSemaphore(SM_SEM sem, int32_t timeoutMs) {
    return OSAL_WaitSemaphore(sem, timeoutMs);
}

int SM_SignalSemaphore(SM_SEM sem) {
    return OSAL_SignalSemaphore(sem);
}

} // extern "C"
