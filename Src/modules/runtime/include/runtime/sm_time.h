// Sleep and millisecond ticks of the receiver runtime.
#ifndef TAVELLO_RUNTIME_SM_TIME_H
#define TAVELLO_RUNTIME_SM_TIME_H

#include "osal.h"

#ifdef __cplusplus
extern "C" {
#endif

void SM_Sleep(uint32_t ms);
// Milliseconds since start, 32 bits: wraps. Elapsed-time code uses
// SM_GetTickCount64.
uint32_t SM_GetTickCount(void);
uint64_t SM_GetTickCount64(void);

#ifdef __cplusplus
}
#endif

#endif
