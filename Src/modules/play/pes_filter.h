// PES filters: whole PES packets of up to eight PIDs, moved from the
// demultiplexer's thread to the task "pes", which hands them to the caption
// module.
#ifndef TAVELLO_PLAY_PES_FILTER_H
#define TAVELLO_PLAY_PES_FILTER_H

#include "play/pes.h"
#include "runtime/sm_semaphore.h"
#include "stick/link/demux.h"

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define PES_FILTER_SLOTS 8
#define PES_NO_PID 8191

// What a filter delivers.
enum {
    PES_TYPE_DVB_SUBTITLE = 1,
    PES_TYPE_TELETEXT = 2,
    PES_TYPE_OTHER = 3, // taken from the queue but not passed on
};

typedef struct PesInfo {
    SM_SEM lock; // taken while the slot is read or changed
    uint8_t used;
    uint8_t reserved; // 255 whenever the slot is reset or opened
    uint16_t pid;     // PES_NO_PID when the slot holds none
    uint32_t dataType;
    int32_t filterHandle; // DEMUX_INVALID_HANDLE when no filter runs
    Demux_FilterCallback callback;
} PesInfo;

// Starts delivery of one PID, or restarts it in the slot that already holds
// it; a full table starts nothing. Always 0.
int PES_StartPesFilter(uint16_t pid, uint32_t dataType);
// Stops delivery of one PID and frees its slot; an unknown PID is ignored.
// Always 0.
int PES_ClosePesFilter(uint16_t pid);
// The demultiplexer's callback for every slot: posts a copy of the packet to
// the task "pes". -1 for a handle of -1, no data or length 0, else 0.
int ReceivePesCallback(int32_t handle, const uint8_t *data, uint32_t length);
void PES_task(void *arg);

// Slot functions. A slot is returned with its lock held; PES_PesInfoUnlock
// releases it.
PesInfo *PES_PesInfoGetAndLockById(uint16_t pid);
PesInfo *PES_PesInfoGetAndLockByHandle(int32_t handle);
PesInfo *PES_PesInfoOpenAndLock(void);
void PES_PesInfoUnlock(PesInfo *info);
void PES_PesInfoReset(PesInfo *info);
void PES_PesInfoSetPid(PesInfo *info, uint16_t pid);
void PES_PesInfoSetType(PesInfo *info, uint32_t dataType);
void PES_PesInfoSetCallback(PesInfo *info, Demux_FilterCallback callback);
void PES_PesInfoSetFilterHandle(PesInfo *info, int32_t handle);

#ifdef __cplusplus
}
#endif

#endif
