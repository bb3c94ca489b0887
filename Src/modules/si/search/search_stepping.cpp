// Band-plan and PLP stepping: which tuning the scan locks next.
#include "search_machine.h"

#include "channel_file.h"
#include "psisi.h"
#include "runtime/event.h"
#include "si/channel_list.h"
#include "stick/app/tuner.h"

namespace tavello::search {

namespace {

// Read back by lockTuning, this upper half gives 0xFF for both the PLP id and the profile, the
// pair that noPlpChosen looks for.
constexpr uint32_t kNoPlpInModulation = 0xFFFF0000u;
constexpr uint32_t kTuningHalf = 0x0000FFFFu;
constexpr uint8_t kBandwidthMhz = 8;

// PLP id into bits 16..23 and the profile into bits 24..25; the tuning's
// own lower half stays.
uint32_t modulationWithPlp(uint32_t modulation, const PSISI_T2Para_t &plp) {
    // The old upper half is masked off first, or its set bits would survive the OR: 0xFFFF0005
    // with PLP 3 and profile 1 gives 0x01030005.
    return (modulation & kTuningHalf) | static_cast<uint32_t>(plp.m_bProfile & 3) << 24 |
           static_cast<uint32_t>(plp.m_bPlpId) << 16;
}

} // namespace

// Fills the plan in equal frequency steps. sendNextBandEntry relies on this order, and
// isLastBandEntry on the plan not being empty.
SearchMachine::SearchMachine() {
    for (uint32_t i = 0; i < SEARCH_BAND_ENTRIES; ++i) {
        TunerBaseParam entry{};
        entry.m_dwFrequency = SEARCH_BAND_FIRST_KHZ + SEARCH_BAND_STEP_KHZ * i;
        entry.m_dwModulation = kNoPlpInModulation;
        entry.m_bBandwidth = kBandwidthMhz;
        entry.m_bTunerType = TUNER_TYPE_DVBT2;
        bandPlan_.push_back(entry);
    }
}

bool SearchMachine::currentTuning(TunerBaseParam *tuning, const char *handler) const {
    if (PSISI_GetCurTunerPara(tuning) != 0) {
        noCurrentTuning(handler);
        return false;
    }
    return true;
}

// Starts from "none chosen" because the result of the call is not looked at: if it writes nothing,
// the caller sees no PLP.
PSISI_T2Para_t SearchMachine::currentT2() {
    PSISI_T2Para_t t2 = noPlp();
    PSISI_GetCurT2Para(&t2);
    return t2;
}

void SearchMachine::sendLock(const TunerBaseParam &tuning) {
    TUNER_SendCmd(TUNER_CMD_LOCK, &tuning, sizeof(tuning));
}

// A DVB-T2 tuning carries its PLP choice in the modulation word's upper
// half (0xFFFF: none).
void SearchMachine::lockTuning(TunerBaseParam tuning) {
    // An upper half of 0x0103 gives PLP 3 and profile 1. Other tuner types store zeros, which is
    // not the 0xFF pair for "none".
    PSISI_T2Para_t t2{};
    if (tuning.m_bTunerType == TUNER_TYPE_DVBT2) {
        t2.m_bPlpId = static_cast<uint8_t>(tuning.m_dwModulation >> 16);
        t2.m_bProfile = static_cast<uint8_t>(tuning.m_dwModulation >> 24);
    }
    // The context is set before the lock goes out, so that whoever handles the answer finds the
    // tuning it belongs to.
    PSISI_SetCurT2Para(&t2);
    PSISI_SetCurTunerPara(&tuning);
    sendLock(tuning);
}

// Finds the place in the plan by frequency alone, so a PLP choice in the modulation does not
// matter. False when the current frequency is the last one or not in the plan.
bool SearchMachine::sendNextBandEntry() {
    TunerBaseParam current{};
    if (!currentTuning(&current, "SendNextTunerParam")) {
        return false;
    }
    // Stops one short of the end, so that entry i + 1 exists.
    for (size_t i = 0; i + 1 < bandPlan_.size(); ++i) {
        if (bandPlan_[i].m_dwFrequency == current.m_dwFrequency) {
            TunerBaseParam next = bandPlan_[i + 1];
            next.m_dwModulation |= kNoPlpInModulation;
            const PSISI_T2Para_t none = noPlp();
            PSISI_SetCurT2Para(&none);
            PSISI_SetCurTunerPara(&next);
            sendLock(next);
            return true;
        }
    }
    return false;
}

bool SearchMachine::isLastBandEntry(const TunerBaseParam &tuning) const {
    return tuning.m_dwFrequency == bandPlan_.back().m_dwFrequency;
}

// The result is true whatever becomes of the lock: for sendNextPlp and sendSamePlp it means only
// that a PLP was found and the command sent.
bool SearchMachine::lockPlp(TunerBaseParam tuning, const PSISI_T2Para_t &plp) {
    PSISI_SetCurT2Para(&plp);
    tuning.m_dwModulation = modulationWithPlp(tuning.m_dwModulation, plp);
    PSISI_SetCurTunerPara(&tuning);
    sendLock(tuning);
    return true;
}

// False at the last PLP, for a tuning the list does not know and for one without PLPs;
// nextPlpOrFinish then ends the scan.
bool SearchMachine::sendNextPlp() {
    TunerBaseParam tuning{};
    PSISI_T2Para_t next{};
    if (!currentTuning(&tuning, "SendNextT2TuneParam") ||
        !tunings_.nextPlp(tuning, currentT2(), &next)) {
        sm_trace_l4(TRACE_MOD_SEARCH,
                    "SendNextT2TuneParam()- failed to get next search parameters. \r\n");
        return false;
    }
    return lockPlp(tuning, next);
}

// Locks the current PLP once more, or the first one when none is chosen yet.
bool SearchMachine::sendSamePlp() {
    TunerBaseParam tuning{};
    PSISI_T2Para_t plp{};
    if (!currentTuning(&tuning, "SendT2TuneParam") ||
        !tunings_.samePlpOf(tuning, currentT2(), &plp)) {
        sm_trace_l4(TRACE_MOD_SEARCH,
                    "SendT2TuneParam()- failed to get next search parameters. \r\n");
        return false;
    }
    sm_trace_l4(TRACE_MOD_SEARCH, "SendT2TuneParam()- t2, frequence is %d, plp is %d .\r\n",
                static_cast<int>(tuning.m_dwFrequency), plp.m_bPlpId);
    return lockPlp(tuning, plp);
}

// Without a current tuning there is nothing left to step through, so that counts as finished.
bool SearchMachine::plpsFinished() {
    TunerBaseParam tuning{};
    if (PSISI_GetCurTunerPara(&tuning) != 0) {
        return true;
    }
    const bool finished = tunings_.plpsFinished(tuning, currentT2());
    if (finished && tunings_.find(tuning) == nullptr) {
        sm_trace_l6(TRACE_MOD_SEARCH, "IsFinishT2Tune()- the last one no T2 parameters\r\n");
    }
    return finished;
}

void SearchMachine::setCurrentPlpStatus(uint8_t status) {
    TunerBaseParam tuning{};
    if (PSISI_GetCurTunerPara(&tuning) == 0) {
        tunings_.setPlpStatus(tuning, currentT2(), status);
    }
}

// An entry already in the list keeps its locked flag and PLPs, since merge ignores an empty PLP
// list for it.
void SearchMachine::recordNotLocked(const TunerBaseParam &tuning) {
    tunings_.merge(tuning, 0, {});
}

// The next PLP, or the end of the scan when it cannot be sent.
void SearchMachine::nextPlpOrFinish() {
    if (!sendNextPlp()) {
        EVENT_SendEvent(EVENT_SEARCH_FINISHED, nullptr, 0);
        sm_trace_l4(TRACE_MOD_SEARCH,
                    "ProcessLockRspCmd()- failed to send next tuner parameter. \r\n");
    }
}

// The band plan is kept; only what a scan collects and counts is reset.
void SearchMachine::resetScan() {
    PSISI_CloseAllTableFilter();
    tunings_.clear();
    PSISI_FreePmtPidInfo();
    percent_ = 0;
    locked_ = 0;
}

// The read runs while the folder's lock is held, so it must not call back into rememberedFolder()
// on this thread. With no folder remembered nothing is read.
void SearchMachine::reloadList() const {
    rememberedFolder().withFolder([](const std::string &folder) {
        CHANNEL_GetAllServiceInfoFromFile(folder.data(), static_cast<uint32_t>(folder.size()));
    });
}

} // namespace tavello::search
