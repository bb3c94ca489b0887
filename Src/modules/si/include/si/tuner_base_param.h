// The 16-byte tuning record: what the zapper and the scan send with a lock
// command, what the PSI/SI context keeps as the current tuning and what the
// NIT's delivery descriptors hand to the scan. Host byte order throughout.
#ifndef TAVELLO_SI_TUNER_BASE_PARAM_H
#define TAVELLO_SI_TUNER_BASE_PARAM_H

#include <assert.h>
#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define TUNER_TYPE_DVBT 0
#define TUNER_TYPE_DVBT2 3

typedef struct TunerBaseParam {
    uint32_t m_dwFrequency; // kHz (entries from delivery descriptors: units of 10 Hz)
    uint32_t m_dwSecond;    // 0 in band-scan and manual records, else the stick's value
    // PLP id in bits 16..23, T2 profile from bit 24; upper half 0xFFFF: no PLP
    // chosen. The lower half is the stick's value in records from a lock answer.
    uint32_t m_dwModulation;
    uint8_t m_bBandwidth; // MHz
    uint8_t m_bTunerType; // TUNER_TYPE_DVBT2 for DVB-T2
    uint16_t m_wReserved;
} TunerBaseParam;

#ifdef __cplusplus
}
#endif

static_assert(sizeof(TunerBaseParam) == 16, "TunerBaseParam is 16 bytes");
static_assert(offsetof(TunerBaseParam, m_bBandwidth) == 12, "bandwidth at 12");
static_assert(offsetof(TunerBaseParam, m_bTunerType) == 13, "tuner type at 13");

#endif
