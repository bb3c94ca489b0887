// Sleep and ticks of the runtime, on the platform's clock.
#include "runtime/sm_time.h"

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

} // extern "C"
