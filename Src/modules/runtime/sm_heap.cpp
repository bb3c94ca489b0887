// The runtime heap: the platform's allocator.
#include "runtime/sm_heap.h"

#include "osal.h"

extern "C" {

void *SM_Malloc(size_t size) {
    return OSAL_Malloc(size);
}

void SM_Free(void *block) {
    OSAL_Free(block);
}

void *SM_Realloc(void *block, size_t size) {
    return OSAL_Realloc(block, size);
}

} // extern "C"
