// The receiver heap: every block that crosses a task boundary comes from it.
#ifndef TAVELLO_RUNTIME_SM_HEAP_H
#define TAVELLO_RUNTIME_SM_HEAP_H

#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

void *SM_Malloc(size_t size); // null for size 0 or when memory is exhausted
void SM_Free(void *block);    // null is ignored
void *SM_Realloc(void *block, size_t size);

#ifdef __cplusplus
}
#endif

#endif
