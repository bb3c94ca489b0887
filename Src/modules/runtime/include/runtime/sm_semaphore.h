// Counting semaphores of the receiver runtime. A semaphore of initial count 1
// serves as a mutex; none is re-entrant.
#ifndef TAVELLO_RUNTIME_SM_SEMAPHORE_H
#define TAVELLO_RUNTIME_SM_SEMAPHORE_H

#include "osal.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef OSAL_SEM SM_SEM;

#define SM_WAIT_FOREVER OSAL_WAIT_FOREVER

int SM_CreateSemaphore(SM_SEM *sem, const char *name, uint32_t initialCount);
void SM_DeleteSemaphore(SM_SEM sem);
// 1 when a count was taken, 0 otherwise; -1 waits for ever.
int SM_WaitSemaphore(SM_SEM sem, int32_t timeoutMs);
int SM_SignalSemaphore(SM_SEM sem);

#ifdef __cplusplus
}
#endif

#endif
