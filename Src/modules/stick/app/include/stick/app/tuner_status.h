// The stick's answers about its tuner: the lock answer and the 16-byte
// status record of the signal-status and lock-status answers.
#ifndef TAVELLO_STICK_TUNER_STATUS_H
#define TAVELLO_STICK_TUNER_STATUS_H

#include <assert.h>
#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

// Answer of the signal-status and lock-status requests.
typedef struct tuner_status_t {
    uint8_t m_bReserved[13]; // further values of the stick that nothing reads
    uint8_t m_bLockState;    // 0 not locked, any other value locked
    uint8_t m_bStrength;
    uint8_t m_bQuality;
} tuner_status_t;

// Lock answer, big-endian: result (0 locked), then in the DVB-T2 form the
// frequency in kHz, the second word, the modulation word, the bandwidth, the
// PLP count n and n pairs {PLP id, T2 profile}.
#define TUNER_LOCK_RSP_RESULT_SIZE 4
#define TUNER_LOCK_RSP_T2_HEADER_SIZE 18
#define TUNER_LOCK_RSP_FREQUENCY 4
#define TUNER_LOCK_RSP_SECOND_WORD 8
#define TUNER_LOCK_RSP_MODULATION 12
#define TUNER_LOCK_RSP_BANDWIDTH 16
#define TUNER_LOCK_RSP_PLP_COUNT 17
#define TUNER_LOCK_RSP_PLPS 18
#define TUNER_LOCK_RSP_PLP_PAIR_SIZE 2

// A lock command carries the 16-byte tuning record.
#define TUNER_LOCK_DATA_SIZE 16

#ifdef __cplusplus
}
#endif

static_assert(sizeof(tuner_status_t) == 16, "tuner_status_t is 16 bytes");
static_assert(offsetof(tuner_status_t, m_bLockState) == 13, "lock state at 13");
static_assert(offsetof(tuner_status_t, m_bStrength) == 14, "strength at 14");
static_assert(offsetof(tuner_status_t, m_bQuality) == 15, "quality at 15");

#endif
