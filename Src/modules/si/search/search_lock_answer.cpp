/*
 * Turns the stick's raw lock answer into a LockAnswer, checking the length before each group of
 * fields is read, so that an answer cut short after its status still yields the fields it holds.
 */
#include "search_lock_answer.h"

#include "runtime/sm_bytes.h"

namespace tavello::search {

bool readLockAnswer(const uint8_t *data, uint32_t length, LockAnswer *answer) {
    if (data == nullptr || length < TUNER_LOCK_RSP_RESULT_SIZE) {
        return false;
    }
    *answer = LockAnswer{};
    answer->locked = SM_ReadU32BE(data) == 0;
    if (length < TUNER_LOCK_RSP_T2_HEADER_SIZE) {
        return true;
    }
    answer->t2Form = true;
    answer->frequency = SM_ReadU32BE(data + TUNER_LOCK_RSP_FREQUENCY);
    answer->second = SM_ReadU32BE(data + TUNER_LOCK_RSP_SECOND_WORD);
    answer->modulation = SM_ReadU32BE(data + TUNER_LOCK_RSP_MODULATION);
    answer->bandwidth = data[TUNER_LOCK_RSP_BANDWIDTH];
    const uint32_t count = data[TUNER_LOCK_RSP_PLP_COUNT];
    // The count is the stick's own claim, so it is held against length before a pair is read; a
    // mismatch leaves plps empty but is no failure.
    if (length < TUNER_LOCK_RSP_PLPS + TUNER_LOCK_RSP_PLP_PAIR_SIZE * count) {
        return true;
    }
    for (uint32_t i = 0; i < count; ++i) {
        const uint8_t *pair = data + TUNER_LOCK_RSP_PLPS + TUNER_LOCK_RSP_PLP_PAIR_SIZE * i;
        answer->plps.push_back(PSISI_T2Para_t{pair[0], pair[1], 0, 0});
    }
    return true;
}

} // namespace tavello::search
