// The heap of the receiver runtime: the C library's allocator with the
// runtime's rules for size 0.
#include "osal.h"

#include <cstdlib>

extern "C" {

void *OSAL_Malloc(size_t size) {
    return size == 0 ? nullptr : std::malloc(size);
}

void OSAL_Free(void *block) {
    std::free(block);
}

void *OSAL_Realloc(void *block, size_t size) {
    // realloc to 0 bytes is implementation-defined; make it an explicit free.
    if (size == 0) {
        std::free(block);
        return nullptr;
    }
    return std::realloc(block, size);
}

} // extern "C"
