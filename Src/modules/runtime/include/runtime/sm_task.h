// Receiver tasks: threads with one message queue each, found by task id.
#ifndef TAVELLO_RUNTIME_SM_TASK_H
#define TAVELLO_RUNTIME_SM_TASK_H

#include "runtime/sm_queue.h"

#ifdef __cplusplus
extern "C" {
#endif

#define SM_MAX_TASKS 64
#define SM_TASK_NAME_LEN 32

typedef void (*SM_TaskBody)(void *arg);

// The usual task message: the receiving task frees data, the sender frees it
// when the post fails.
typedef struct SM_TaskMsg {
    uint32_t cmd;
    void *data;
    uint32_t len;
} SM_TaskMsg;

int SM_Init(void);

// Task id, or 0 when all 64 slots are used. msgSize 0 means 32, msgCount 0
// means 50. With autoStart 0 the body runs only after SM_ResumeThreadByTaskid.
uint32_t SM_CreateTask(const char *name, SM_TaskBody body, void *arg, uint32_t reserved,
                       uint32_t stackSize, uint32_t priority, uint32_t policy, uint32_t msgSize,
                       uint32_t msgCount, int autoStart, uint32_t aid);
int32_t SM_FreeTaskId(uint32_t taskId);
int SM_ResumeThreadByTaskid(uint32_t taskId);
int SM_ReleaseThreadResourceByTaskid(uint32_t taskId);
void SM_KillTaskByTaskid(uint32_t taskId);
void SM_KillAllTask(void);
uint32_t SM_GetTaskIdByAid(uint32_t aid);
uint32_t SM_GetAidByTaskid(uint32_t taskId);
// The calling task's id; 0 on a thread that is no task.
uint32_t SM_GetCurrentTaskId(void);

int SM_SendQueueByTaskid(uint32_t taskId, const void *msg);
int SM_ReceiveQueueByTaskid(uint32_t taskId, void *buf, int32_t timeoutMs);
int SM_IsQueueEmptyByTaskid(uint32_t taskId);
int SM_PopQueueMsgByTaskid(uint32_t taskId, void *buf);
int SM_FreeCurQueueBufByTaskid(uint32_t taskId);
int SM_GetQueueMsgByTaskid(uint32_t taskId, void *buf);

#ifdef __cplusplus
}
#endif

#endif
