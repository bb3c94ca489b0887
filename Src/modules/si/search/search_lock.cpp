// The stick's lock answers and the tuner status, as the scan takes them.
#include "search_machine.h"

#include "psisi.h"
#include "runtime/event.h"
#include "runtime/sm_bytes.h"
#include "si/channel_list.h"
#include "si/status_monitor.h"

namespace tavello::search {

namespace {

bool isT2(const TunerBaseParam &tuning) {
    return tuning.m_bTunerType == TUNER_TYPE_DVBT2;
}

bool isOneOf(uint8_t state, std::initializer_list<uint8_t> states) {
    for (uint8_t candidate : states) {
        if (state == candidate) {
            return true;
        }
    }
    return false;
}

} // namespace

// Returns false with *answer untouched when the status word is missing; otherwise *answer is reset
// first, so nothing of an earlier answer stays in it.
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
    // A pair list that runs past length is dropped as a whole: with 3 pairs announced and bytes
    // for 2, plps stays empty while the tuning words are kept.
    if (length < TUNER_LOCK_RSP_PLPS + TUNER_LOCK_RSP_PLP_PAIR_SIZE * count) {
        return true;
    }
    for (uint32_t i = 0; i < count; ++i) {
        const uint8_t *pair = data + TUNER_LOCK_RSP_PLPS + TUNER_LOCK_RSP_PLP_PAIR_SIZE * i;
        answer->plps.push_back(PSISI_T2Para_t{pair[0], pair[1], 0, 0});
    }
    return true;
}

void SearchMachine::processLockAnswer(const uint8_t *data, uint32_t length) {
    LockAnswer answer;
    if (!readLockAnswer(data, length, &answer)) {
        invalidParameters("ProcessLockRspCmd");
        return;
    }
    if (!answer.locked) {
        lockFailed();
        return;
    }
    locked_ = 1;
    if (answer.t2Form) {
        lockedT2(answer);
    } else {
        lockedPlain();
    }
}

void SearchMachine::lockFailed() {
    TunerBaseParam tuning{};
    if (!currentTuning(&tuning, "ProcessLockRspCmd")) {
        return;
    }
    const uint8_t state = state_.load();
    if (state == SEARCH_STATUS_MANUAL_LOCKING) {
        // SEARCH_STATUS_IDLE with saved_ at MANUAL_LOCKING marks a manual lock that may still
        // come: processTunerStatus repeats the request once the tuner reports a lock, and lockedT2
        // and lockedPlain take an answer as manual even while idle.
        saved_ = SEARCH_STATUS_MANUAL_LOCKING;
        enter(SEARCH_STATUS_IDLE);
        locked_ = 0;
        MONITOR_StartStatusMonitor(MONITOR_TYPE_SIGNAL);
        return;
    }
    if (isOneOf(state, {SEARCH_STATUS_MANUAL_T2, SEARCH_STATUS_MANUAL_SCANNING})) {
        if (!isT2(tuning)) {
            recordNotLocked(tuning);
            EVENT_SendEvent(EVENT_SEARCH_FINISHED, nullptr, 0);
            PSISI_SetPsisiTaskStatus(PSISI_STATUS_IDLE);
            enter(SEARCH_STATUS_IDLE);
            MONITOR_StartStatusMonitor(MONITOR_TYPE_SIGNAL);
            return;
        }
        // For DVB-T2 the answer concerns one PLP, so the failure is noted on it before
        // plpsFinished is asked whether others are left.
        setCurrentPlpStatus(kPlpFailed);
        if (!plpsFinished()) {
            nextPlpOrFinish();
        } else if (state == SEARCH_STATUS_MANUAL_SCANNING) {
            finalResult(tunings_.allPlpsFailed(tuning) ? FoundServices{}
                                                       : servicesOf(tuning, false));
        }
        return;
    }
    if (!isOneOf(state, {SEARCH_STATUS_AUTO_LOCKING, SEARCH_STATUS_AUTO_SCANNING})) {
        return;
    }
    if (!isT2(tuning)) {
        recordNotLocked(tuning);
        enter(SEARCH_STATUS_AUTO_LOCKING);
    } else {
        setCurrentPlpStatus(kPlpFailed);
        if (plpsFinished()) {
            enter(SEARCH_STATUS_AUTO_LOCKING);
        } else if (state == SEARCH_STATUS_AUTO_SCANNING) {
            nextPlpOrFinish();
        }
    }
    // True for a finished entry and for a failure that came while still in AUTO_LOCKING; with PLPs
    // left in AUTO_SCANNING, nextPlpOrFinish has been called instead.
    if (state_.load() == SEARCH_STATUS_AUTO_LOCKING) {
        // The false keeps collectAndStepBand from sending EVENT_SEARCH_FINISHED or stopping the
        // signal monitor, which it does just for results that come from reception.
        collectAndStepBand(tuning, false);
    }
}

void SearchMachine::lockedT2(const LockAnswer &answer) {
    const uint8_t state = state_.load();
    const bool manual = state == SEARCH_STATUS_MANUAL_LOCKING ||
                        (state == SEARCH_STATUS_IDLE && saved_ == SEARCH_STATUS_MANUAL_LOCKING);
    TunerBaseParam tuning{};
    // In the PLP states an answer in DVB-T2 form is dropped here; the answers for a PLP are
    // handled by lockedPlain and lockFailed.
    if ((state != SEARCH_STATUS_AUTO_LOCKING && !manual) ||
        !currentTuning(&tuning, "ProcessLockRspCmd")) {
        return;
    }
    if (manual && tuning.m_bTunerType != TUNER_TYPE_DVBT && !isT2(tuning)) {
        return;
    }
    if (state == SEARCH_STATUS_IDLE) {
        enter(SEARCH_STATUS_MANUAL_LOCKING);
    }
    // The DVB-T2 details settle the type even when DVB-T was asked for. It is stored before the
    // comparison below because lockFailed fetches the current tuning anew and branches on its
    // type.
    tuning.m_bTunerType = TUNER_TYPE_DVBT2;
    PSISI_SetCurTunerPara(&tuning);
    // A tuning the stick did not lock as asked is not the band entry or
    // the user's frequency: it counts as not locked, so the scan goes on.
    if (answer.frequency != tuning.m_dwFrequency || answer.bandwidth != tuning.m_bBandwidth) {
        sm_trace_l4(TRACE_MOD_SEARCH, "ProcessLockRspCmd()- invalid T2 parameter. \r\n");
        locked_ = 0;
        recordNotLocked(tuning);
        // In AUTO_LOCKING this leads on to the next band entry or the final result; in
        // MANUAL_LOCKING it goes idle and waits for a later lock.
        lockFailed();
        return;
    }
    // The entry keys on the tuning as the scan holds it, so that the PLP
    // stepping finds it again whatever the stick echoes in its other words.
    if (!tunings_.merge(tuning, 1, answer.plps)) {
        sm_trace_l4(TRACE_MOD_SEARCH, "ProcessLockRspCmd()- fail to update tuner list. \r\n");
        return;
    }
    const PSISI_T2Para_t none = noPlp();
    PSISI_SetCurT2Para(&none);
    // The state changes before a PLP is requested, since the answer is judged by it: AUTO_SCANNING
    // leads lockedPlain on to the tables, while MANUAL_T2 stops there with the signal monitor
    // started.
    enter(state_.load() == SEARCH_STATUS_AUTO_LOCKING ? SEARCH_STATUS_AUTO_SCANNING
                                                      : SEARCH_STATUS_MANUAL_T2);
    nextPlpOrFinish();
}

void SearchMachine::lockedPlain() {
    uint8_t state = state_.load();
    const bool resumedManual =
        state == SEARCH_STATUS_IDLE && saved_ == SEARCH_STATUS_MANUAL_LOCKING;
    const bool manual =
        resumedManual || isOneOf(state, {SEARCH_STATUS_MANUAL_LOCKING, SEARCH_STATUS_MANUAL_T2,
                                         SEARCH_STATUS_MANUAL_SCANNING});
    const bool automatic =
        isOneOf(state, {SEARCH_STATUS_AUTO_LOCKING, SEARCH_STATUS_AUTO_SCANNING});
    TunerBaseParam tuning{};
    if ((!manual && !automatic) || !currentTuning(&tuning, "ProcessLockRspCmd")) {
        return;
    }
    if (resumedManual) {
        state = SEARCH_STATUS_MANUAL_LOCKING;
        enter(state);
    }
    // A band entry or manual tuning that locks without DVB-T2 details is
    // DVB-T; in the PLP states the answer confirms the chosen PLP.
    if ((state == SEARCH_STATUS_MANUAL_LOCKING || state == SEARCH_STATUS_AUTO_LOCKING) &&
        isT2(tuning)) {
        tuning.m_bTunerType = TUNER_TYPE_DVBT;
        PSISI_SetCurTunerPara(&tuning);
    } else if (isT2(tuning) && !noPlpChosen(currentT2())) {
        setCurrentPlpStatus(kPlpLocked);
    }
    if (state == SEARCH_STATUS_AUTO_LOCKING) {
        state = SEARCH_STATUS_AUTO_SCANNING;
        enter(state);
    }
    if (!tunings_.merge(tuning, 1, {})) {
        sm_trace_l4(TRACE_MOD_SEARCH, "ProcessLockRspCmd()- fail to update tuner list. \r\n");
        return;
    }
    MONITOR_StartStatusMonitor(MONITOR_TYPE_SIGNAL);
    // In MANUAL_LOCKING and MANUAL_T2 the lock itself is the result. The scanning states go on to
    // the tables, and the state passed here becomes saved_, to which the scan returns when
    // reception ends.
    if (state == SEARCH_STATUS_MANUAL_SCANNING || state == SEARCH_STATUS_AUTO_SCANNING) {
        startReception(state);
    }
}

void SearchMachine::processTunerStatus(const uint8_t *data, uint32_t length) {
    if (data == nullptr || length < kTunerStatusMinBytes) {
        invalidParameters("ProcessLockTunerStatusCmd");
        return;
    }
    // A lock counts at once, a loss after two unlocked reports in a row: with locked_ and
    // lastLockState_ at 1, the first unlocked report changes just lastLockState_ to 0, the second
    // clears locked_, and a locked report between them starts the count afresh.
    const bool lockedNow = data[kTunerStatusLockByte] != 0;
    if (lockedNow) {
        locked_ = 1;
        lastLockState_ = 1;
    } else if (lastLockState_ == 0) {
        locked_ = 0;
    } else {
        lastLockState_ = 0;
    }
    const uint8_t state = state_.load();
    if (locked_ == 0 && isOneOf(state, {SEARCH_STATUS_WAIT_NIT, SEARCH_STATUS_WAIT_SDT,
                                        SEARCH_STATUS_WAIT_PAT, SEARCH_STATUS_WAIT_PMT})) {
        lockLost();
    } else if (locked_ == 1 && state == SEARCH_STATUS_IDLE &&
               saved_ == SEARCH_STATUS_MANUAL_LOCKING) {
        TunerBaseParam tuning{};
        if (!currentTuning(&tuning, "ProcessLockTunerStatusCmd")) {
            return;
        }
        const PSISI_T2Para_t t2 = currentT2();
        if (noPlpChosen(t2)) {
            // Changes the local copy, so the stored tuning keeps its modulation: 0x00000005 goes
            // out as 0xFFFF0005, with the low half unchanged.
            tuning.m_dwModulation |= 0xFFFF0000u;
            sendLock(tuning);
        } else {
            lockPlp(tuning, t2);
        }
        // Leaving idle keeps the next locked report from sending the request again.
        enter(SEARCH_STATUS_MANUAL_LOCKING);
    }
}

// Closes the filter of the awaited table while state_ still tells which one it is, then returns to
// saved_ and lets abnormalResult treat the tuning or PLP as failed.
void SearchMachine::lockLost() {
    switch (state_.load()) {
    case SEARCH_STATUS_WAIT_NIT:
        PSISI_CloseTableFilter(PSISI_PID_NIT, PSISI_TID_NIT_ACTUAL);
        break;
    case SEARCH_STATUS_WAIT_SDT:
        PSISI_CloseTableFilter(PSISI_PID_SDT, PSISI_TID_SDT_ACTUAL);
        break;
    case SEARCH_STATUS_WAIT_PAT:
        PSISI_CloseTableFilter(PSISI_PID_PAT, PSISI_TID_PAT);
        break;
    default:
        break; // the PMT filters stay
    }
    enter(saved_);
    abnormalResult();
}

} // namespace tavello::search
