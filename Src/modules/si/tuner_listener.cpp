// Each answer of the tuner goes to the modules that wait for it, in this
// order: the signal store, the status monitors, then the scan or the zapper.
#include "si/tuner_listener.h"

#include "psisi_context.h"
#include "si/search.h"
#include "si/status_monitor.h"
#include "si/zapper.h"
#include "stick/app/tuner.h"
#include "stick/app/tuner_status.h"

#include <cstddef>

namespace {

void lockAnswer(const uint8_t *answer, uint32_t length) {
    SEARCH_SendCmd(SEARCH_CMD_LOCK_RSP, answer, static_cast<int>(length));
    ZAPPER_SendMsg(ZAPPER_CMD_LOCK_STATUS, answer, length);
}

void lockResult(uint8_t locked) {
    MONITOR_SetLockedFlag(locked);
}

void resetAnswer(const uint8_t *answer, uint32_t length) {
    ZAPPER_SendMsg(ZAPPER_CMD_TUNER_RESET_RSP, answer, length);
}

// Only a whole status answer carries the signal's strength and quality.
void storeSignal(const uint8_t *answer, uint32_t length) {
    if (length >= sizeof(tuner_status_t)) {
        PSISI_SetCurSignal(answer[offsetof(tuner_status_t, m_bStrength)],
                           answer[offsetof(tuner_status_t, m_bQuality)]);
    }
}

void signalStatus(const uint8_t *answer, uint32_t length) {
    storeSignal(answer, length);
    MONITOR_NotifySignStatus(MONITOR_ANSWER_SIGNAL_STATUS, answer, length);
    SEARCH_SendCmd(SEARCH_CMD_LOCK_TUNER_STATUS, answer, static_cast<int>(length));
}

void lockStatus(const uint8_t *answer, uint32_t length) {
    storeSignal(answer, length);
    MONITOR_NotifySignStatus(MONITOR_ANSWER_LOCK_STATUS, answer, length);
    ZAPPER_SendMsg(ZAPPER_CMD_TUNER_STATUS, answer, length);
}

} // namespace

extern "C" void SI_RegisterTunerListener(void) {
    const Tuner_AnswerListener listener{lockAnswer, lockResult, resetAnswer, signalStatus,
                                        lockStatus};
    Tuner_SetAnswerListener(&listener);
}
