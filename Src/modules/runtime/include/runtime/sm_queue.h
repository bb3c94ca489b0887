// Fixed-size message rings. A ring of n slots holds at most n - 1 messages.
#ifndef TAVELLO_RUNTIME_SM_QUEUE_H
#define TAVELLO_RUNTIME_SM_QUEUE_H

#include "runtime/sm_semaphore.h"

#ifdef __cplusplus
extern "C" {
#endif

// What a send to a full queue does.
enum {
    QUEUE_WAIT = 0,        // block until a slot is free; result 1
    QUEUE_REPORT_FULL = 1, // store nothing; result 2
    QUEUE_DROP = 2,        // store nothing; result 0
};

#define SM_QUEUE_DEFAULT_MSG_SIZE 32
#define SM_QUEUE_DEFAULT_MSG_COUNT 50

typedef struct SM_Queue {
    uint32_t readIndex;
    uint32_t writeIndex;
    uint32_t policy;
    uint32_t msgSize;
    uint32_t msgCount;
    uint8_t *ring; // null: not created
    SM_SEM semQlock;
    SM_SEM semQsend;
    SM_SEM semQrecv;
} SM_Queue;

void SM_CreateQueue(SM_Queue *queue, uint32_t policy, uint32_t msgSize, uint32_t msgCount,
                    const char *name);
void SM_DestroyQueue(SM_Queue *queue);
// 1 stored; 2 full (report-full); 0 dropped, null message or not created.
int SM_SendQueue(SM_Queue *queue, const void *msg);
// 1 got the oldest message; 0 on time-out, null buffer, not created or empty.
int SM_ReceiveQueue(SM_Queue *queue, void *buf, int32_t timeoutMs);
int SM_PopQueueMsg(SM_Queue *queue, void *buf);
int SM_FreeCurQueueBuf(SM_Queue *queue);
int SM_GetQueueMsg(SM_Queue *queue, void *buf);
int SM_IsQueueEmpty(SM_Queue *queue);

#ifdef __cplusplus
}
#endif

#endif
