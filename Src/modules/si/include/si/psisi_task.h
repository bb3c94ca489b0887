// The task "psisi": runs the table parsers on the sections that the PSI/SI
// filters deliver, one section at a time.
#ifndef TAVELLO_SI_PSISI_TASK_H
#define TAVELLO_SI_PSISI_TASK_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

// What a queued section is, and so which parser runs on it.
enum {
    PSISI_MSG_PAT = 0,
    PSISI_MSG_SDT = 1,
    PSISI_MSG_PMT = 2,
    PSISI_MSG_NIT = 3,
    PSISI_MSG_EIT = 4,
    PSISI_MSG_BAT = 5,
    PSISI_MSG_TDT = 6,
    PSISI_MSG_TOT = 7,
};

typedef struct PSISI_TaskMsg {
    uint32_t type;
    int32_t handle;   // the filter that delivered the section
    uint8_t *section; // heap copy, freed by the task after the parser
    uint32_t length;
} PSISI_TaskMsg;

// Creates the task; 0, 1 when it has run before, -1 when the task cannot be
// created.
int PSISI_Init(void);
// Queues a heap copy of the section; the queue's result (1 posted), -1 when
// no copy can be made.
int PSISI_SendCmd(uint32_t type, int32_t handle, const uint8_t *section, uint32_t length);
// Drops every queued section, so that none of the previous service is parsed
// after a switch.
int PSISI_FreeQueueBuf(void);

#ifdef __cplusplus
}
#endif

#endif
