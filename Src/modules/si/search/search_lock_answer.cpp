#include "search_lock_answer.h"

#include "runtime/sm_bytes.h"

namespace tavello::search {

namespace {

constexpr uint32_t kFrequencyOffset = 4;
constexpr uint32_t kSecondOffset = 8;
constexpr uint32_t kModulationOffset = 12;
constexpr uint32_t kBandwidthOffset = 16;
constexpr uint32_t kPlpCountOffset = 17;
constexpr uint32_t kPlpPairBytes = 2;

} // namespace

bool readLockAnswer(const uint8_t *data, uint32_t length, LockAnswer *answer) {
    if (data == nullptr || length < kLockStatusBytes) {
        return false;
    }
    *answer = LockAnswer{};
    answer->locked = SM_ReadU32BE(data) == 0;
    if (length < kT2AnswerBytes) {
        return true;
    }
    answer->t2Form = true;
    answer->frequency = SM_ReadU32BE(data + kFrequencyOffset);
    answer->second = SM_ReadU32BE(data + kSecondOffset);
    answer->modulation = SM_ReadU32BE(data + kModulationOffset);
    answer->bandwidth = data[kBandwidthOffset];
    const uint32_t count = data[kPlpCountOffset];
    if (length < kT2AnswerBytes + kPlpPairBytes * count) {
        return true;
    }
    for (uint32_t i = 0; i < count; ++i) {
        const uint8_t *pair = data + kT2AnswerBytes + kPlpPairBytes * i;
        answer->plps.push_back(PSISI_T2Para_t{pair[0], pair[1], 0, 0});
    }
    return true;
}

} // namespace tavello::search
