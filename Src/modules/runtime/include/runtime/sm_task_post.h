// Posting a command with a heap copy of its data to a task, the way every
// task's send function does: the receiving task frees the copy, and the
// copy is freed here when the post fails.
#ifndef TAVELLO_RUNTIME_SM_TASK_POST_H
#define TAVELLO_RUNTIME_SM_TASK_POST_H

#include "runtime/sm_heap.h"
#include "runtime/sm_task.h"

#include <string.h>

#ifdef __cplusplus
extern "C" {
#endif

#define SM_POST_NO_MEMORY (-1)

// The queue's result (1 posted; 0 for task id 0), or SM_POST_NO_MEMORY when
// the copy cannot be made. No data is copied when data is null or length 0.
static inline int SM_PostTaskMsgCopy(uint32_t taskId, uint32_t command, const void *data,
                                     uint32_t length) {
    SM_TaskMsg message = {command, NULL, 0};
    if (data != NULL && length != 0) {
        message.data = SM_Malloc(length);
        if (message.data == NULL) {
            return SM_POST_NO_MEMORY;
        }
        memcpy(message.data, data, length);
        message.len = length;
    }
    const int posted = taskId != 0 ? SM_SendQueueByTaskid(taskId, &message) : 0;
    if (posted != 1) {
        SM_Free(message.data);
    }
    return posted;
}

#ifdef __cplusplus
}
#endif

#endif
