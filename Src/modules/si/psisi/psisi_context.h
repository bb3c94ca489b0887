// The PSI/SI context: the tuning in use, its DVB-T2 parameters, the last
// signal values, the identifiers of the current service and the task status
// that decides how sections are interpreted. One per process, under the
// context lock; every getter and setter takes and releases it.
#ifndef TAVELLO_SI_PSISI_CONTEXT_H
#define TAVELLO_SI_PSISI_CONTEXT_H

#include "si/tuner_base_param.h"

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

enum {
    PSISI_STATUS_IDLE = 0,
    PSISI_STATUS_ZAPPING = 1, // the zapper waits for the PAT and PMT of one service
    PSISI_STATUS_SEARCH = 2,  // channel scan: the original list is filled
    PSISI_STATUS_MONITOR = 3, // SI version monitor: the monitor list is filled
};

// DVB-T2 parameters of the current tuning. PLP id and profile 0xFF: no PLP.
typedef struct PSISI_T2Para_t {
    uint8_t m_bPlpId;
    uint8_t m_bProfile;
    uint8_t m_bStatus;
    uint8_t m_bSpare;
} PSISI_T2Para_t;

// Run on the task "psisi" after every TOT.
typedef void (*PSISI_DateHook)(void);

int PSISI_SetCurSignal(uint8_t strength, uint8_t quality);
int PSISI_GetCurSignal(uint8_t *strength, uint8_t *quality);
// Bytes 10 and 11 (PLP id and profile of a lock command) are stored as zero.
int PSISI_SetCurTunerPara(const TunerBaseParam *tuning);
int PSISI_GetCurTunerPara(TunerBaseParam *tuning);
int PSISI_SetCurT2Para(const PSISI_T2Para_t *t2);
int PSISI_GetCurT2Para(PSISI_T2Para_t *t2);

uint16_t PSISI_GetCurOrgNetId(void);
uint16_t PSISI_GetCurTsId(void);
uint16_t PSISI_GetCurServiceId(void);
int PSISI_SetCurOrgNetId(uint16_t id);
int PSISI_SetCurTsId(uint16_t id);
int PSISI_SetCurServiceId(uint16_t id);

uint8_t PSISI_GetPsisiTaskStatus(void);
int PSISI_SetPsisiTaskStatus(uint8_t status);
// Returns the status with the context lock still held; the caller may change
// it with PSISI_SetPsisiTaskStatusWithoutLock and must then release the lock
// with PSISI_PsisiTaskStatusUnlock, on the same thread.
uint8_t PSISI_GetPsisiTaskStatusAndLock(void);
int PSISI_SetPsisiTaskStatusWithoutLock(uint8_t status);
int PSISI_PsisiTaskStatusUnlock(void);

// The SI version monitor's collections. A table result or time-out goes to
// the monitor with the number of the collection that was current while the
// table was locked for the parse or the time-out; it is sent once the lock
// is released, and so may arrive after the monitor has closed that table.
// The monitor starts a new number once it has closed the tables of a
// collection, and takes only results of the current number. Numbers run
// from 1 to 0xFFFF and then from 1 again.
uint16_t PSISI_StartMonitorCollection(void);
uint16_t PSISI_GetMonitorCollection(void);

// Only the first hook set is kept.
int PSISI_SetDateHook(PSISI_DateHook hook);

#ifdef __cplusplus
}
#endif

static_assert(sizeof(PSISI_T2Para_t) == 4, "DVB-T2 parameters are 4 bytes");

#endif
