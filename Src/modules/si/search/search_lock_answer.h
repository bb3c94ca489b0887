// The stick's lock answer as the scan reads it: a big-endian status word
// (0 locked); the DVB-T2 form adds the locked tuning and its PLPs.
#ifndef TAVELLO_SI_SEARCH_LOCK_ANSWER_H
#define TAVELLO_SI_SEARCH_LOCK_ANSWER_H

#include "psisi_context.h"
#include "stick/app/tuner_status.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace tavello::search {

// The lock state of the tuner status, and the status bytes up to it.
inline constexpr uint32_t kTunerStatusLockByte = offsetof(tuner_status_t, m_bLockState);
inline constexpr uint32_t kTunerStatusMinBytes = kTunerStatusLockByte + 1;

struct LockAnswer {
    bool locked = false;
    bool t2Form = false;
    uint32_t frequency = 0;
    uint32_t second = 0;
    uint32_t modulation = 0;
    uint8_t bandwidth = 0;
    // Only when the answer holds every pair it announces.
    std::vector<PSISI_T2Para_t> plps;
};

// False when the answer is too short to carry its status.
bool readLockAnswer(const uint8_t *data, uint32_t length, LockAnswer *answer);

} // namespace tavello::search

#endif
