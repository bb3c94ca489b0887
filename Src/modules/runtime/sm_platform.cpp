// What the runtime takes from the platform as it is: sleep and ticks on the
// platform's clock, the heap on its allocator, and its counting semaphores.
#include "runtime/sm_heap.h"
#include "runtime/sm_semaphore.h"
#include "runtime/sm_time.h"

#include "osal.h"

extern "C" {

void SM_Sleep(uint32_t ms) {
    OSAL_Sleep(ms);
}

uint32_t SM_GetTickCount(void) {
    return OSAL_GetTickCount();
}

uint64_t SM_GetTickCount64(void) {
    return OSAL_GetTickCount64();
}

void *SM_Malloc(size_t size) {
    return OSAL_Malloc(size);
}

void SM_Free(void *block) {
    OSAL_Free(block);
}

void *SM_Realloc(void *block, size_t size) {
    return OSAL_Realloc(block, size);
}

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
