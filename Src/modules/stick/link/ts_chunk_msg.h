// The task message that carries one chunk of transport stream to a task:
// a heap copy of the chunk and its length. The receiving task frees the
// copy; the sender frees it when the post fails.
#ifndef TAVELLO_STICK_TS_CHUNK_MSG_H
#define TAVELLO_STICK_TS_CHUNK_MSG_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef struct TS_ChunkMsg {
    uint8_t *data;
    uint32_t length;
} TS_ChunkMsg;

#ifdef __cplusplus
static_assert(sizeof(void *) != 8 || sizeof(TS_ChunkMsg) == 16, "chunk message of x86-64");
#endif

// Posts a copy of the chunk to the task; 1 when posted. Nothing is posted
// for task id 0, a length of 0, a failed allocation or a refused post.
int TS_PostChunkCopy(uint32_t taskId, const uint8_t *chunk, uint32_t length);

// Body of a chunk task: receives chunk messages on the calling task's
// queue for ever, hands each chunk to the handler and frees it.
typedef void (*TS_ChunkHandler)(const uint8_t *chunk, uint32_t length);
void TS_ServeChunks(TS_ChunkHandler handler);

#ifdef __cplusplus
}
#endif

#endif
