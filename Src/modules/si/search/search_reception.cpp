// Reception of a locked frequency or PLP: NIT, SDT, PAT, then the PMTs.
// A table that cannot be started counts as timed out, as no time-out would
// ever come for it.
#include "search_machine.h"

#include "psisi.h"
#include "runtime/sm_bytes.h"
#include "si/epg_ingest.h"

#include <cstring>

namespace tavello::search {

namespace {

constexpr uint32_t kPsiHeaderBytes = 4;
// The PID and table id of the header, two bytes each, then the two-byte transport stream id.
constexpr uint32_t kSdtResultBytes = 6;
constexpr uint32_t kPatResultMinBytes = 6;
constexpr uint16_t kTidNitOther = 0x41;
constexpr uint16_t kAnyNetwork = 0;
constexpr uint16_t kAnyTs = 0;

} // namespace

void SearchMachine::startNit() {
    // A failed start runs the time-out path inside this call, and the next start may fail in turn,
    // so one call can pass through NIT, SDT and PAT down to abnormalResult.
    if (PSISI_StartNitFilter(kAnyNetwork, PSISI_TID_NIT_ACTUAL) != 0) {
        tableTimedOut(PSISI_PID_NIT, PSISI_TID_NIT_ACTUAL);
    }
}

void SearchMachine::startSdt(uint16_t tsId) {
    if (PSISI_StartSdtFilter(tsId) != 0) {
        tableTimedOut(PSISI_PID_SDT, PSISI_TID_SDT_ACTUAL);
    }
}

void SearchMachine::startPat(uint16_t tsId) {
    if (PSISI_StartPatFilter(tsId) != 0) {
        tableTimedOut(PSISI_PID_PAT, PSISI_TID_PAT);
    }
}

void SearchMachine::startReception(uint8_t saved) {
    saved_ = saved;
    // The state must be entered before the filter starts: when the start fails, tableTimedOut
    // looks at the state, and in another one it would ignore the NIT and the scan would stand
    // still.
    enter(SEARCH_STATUS_WAIT_NIT);
    PSISI_SetPsisiTaskStatus(PSISI_STATUS_SEARCH);
    startNit();
}

void SearchMachine::nitDone() {
    PSISI_CloseTableFilter(PSISI_PID_NIT, PSISI_TID_NIT_ACTUAL);
    enter(SEARCH_STATUS_WAIT_SDT);
    startSdt(kAnyTs);
}

// A NIT of another network is not what the scan waits for.
void SearchMachine::nitOtherDone() {
    PSISI_CloseTableFilter(PSISI_PID_NIT, kTidNitOther);
    enter(SEARCH_STATUS_WAIT_NIT);
    startNit();
}

void SearchMachine::sdtDone(uint16_t tsId) {
    PSISI_CloseTableFilter(PSISI_PID_SDT, PSISI_TID_SDT_ACTUAL);
    enter(SEARCH_STATUS_WAIT_PAT);
    startPat(tsId);
}

void SearchMachine::processPsiResult(const uint8_t *data, uint32_t length) {
    if (data == nullptr || length < kPsiHeaderBytes) {
        invalidParameters("ProcessReceivePSICmd");
        return;
    }
    const uint16_t pid = SM_ReadU16BE(data);
    const uint16_t tableId = SM_ReadU16BE(data + 2);
    // A result counts just when its table is the one the state waits for; a late one, such as an
    // SDT after its time-out, is dropped and leaves the state alone.
    switch (state_.load()) {
    case SEARCH_STATUS_WAIT_NIT:
        if (tableId == PSISI_TID_NIT_ACTUAL) {
            nitDone();
            // A timed-out NIT moves on through tableTimedOut and does not start these filters.
            EPG_StartAllEitTableFilter();
        } else if (tableId == kTidNitOther) {
            nitOtherDone();
        }
        break;
    case SEARCH_STATUS_WAIT_SDT:
        if (tableId == PSISI_TID_SDT_ACTUAL) {
            // A result of 4 or 5 bytes still counts as a received SDT; the PAT filter is then
            // started with kAnyTs.
            sdtDone(length >= kSdtResultBytes ? SM_ReadU16BE(data + 4) : kAnyTs);
        }
        break;
    case SEARCH_STATUS_WAIT_PAT:
        if (tableId == PSISI_TID_PAT) {
            patReceived(data, length);
        }
        break;
    case SEARCH_STATUS_WAIT_PMT:
        if (tableId == PSISI_TID_PMT) {
            pmtDone(pid, true);
        }
        break;
    default:
        break;
    }
}

void SearchMachine::patReceived(const uint8_t *data, uint32_t length) {
    if (length < kPatResultMinBytes) {
        // Called while the state is still WAIT_PAT, so a short PAT ends like a timed-out one:
        // filter closed, back to saved_, abnormal result.
        tableTimedOut(PSISI_PID_PAT, PSISI_TID_PAT);
        return;
    }
    PSISI_CloseTableFilter(PSISI_PID_PAT, PSISI_TID_PAT);
    enter(SEARCH_STATUS_WAIT_PMT);
    SavePmtPidInfo(data, length);
    // A manual scan moves on by 20 with each PAT: from 0 the records show 20, 40, 60 and 80. From
    // 80 on no record is sent here, which leaves 100 to finalResult.
    if (saved_ == SEARCH_STATUS_MANUAL_SCANNING && percent_ < 80) {
        percent_ = static_cast<uint8_t>(percent_ + 20);
        sendProgress(0, FoundServices{});
    }
    // A PAT whose programs could not be queued or started starts no PMT:
    // nothing would ever end the wait.
    if (state_.load() == SEARCH_STATUS_WAIT_PMT && PSISI_IsAllPmtReceived()) {
        tuningFinished();
    }
}

// The next start may end the wait too: PMTs that cannot be started count
// as timed out.
void SearchMachine::pmtDone(uint16_t pid, bool received) {
    PSISI_CloseTableFilter(pid, PSISI_TID_PMT);
    if (!PSISI_IsAllPmtReceived()) {
        PSISI_StartNextPmtFilter();
        if (!PSISI_IsAllPmtReceived()) {
            return;
        }
    }
    // The PMT that ends the wait decides the outcome: if the first of three times out and the last
    // arrives, the tuning counts as finished; if the last times out, the result is abnormal.
    if (received) {
        tuningFinished();
    } else {
        enter(saved_);
        abnormalResult();
    }
}

void SearchMachine::processPsiTimeout(const uint8_t *data, uint32_t length) {
    if (data == nullptr || length < kPsiHeaderBytes) {
        invalidParameters("ProcessReceivePSITimeoutCmd");
        return;
    }
    tableTimedOut(SM_ReadU16BE(data), SM_ReadU16BE(data + 2));
}

void SearchMachine::tableTimedOut(uint16_t pid, uint16_t tableId) {
    switch (state_.load()) {
    case SEARCH_STATUS_WAIT_NIT:
        if (tableId == PSISI_TID_NIT_ACTUAL) {
            // A missing NIT or SDT does not fail the tuning, whereas without a PAT there are no
            // PMT PIDs to wait for.
            nitDone();
        } else if (tableId == kTidNitOther) {
            nitOtherDone();
        }
        break;
    case SEARCH_STATUS_WAIT_SDT:
        if (tableId == PSISI_TID_SDT_ACTUAL) {
            sdtDone(kAnyTs);
        }
        break;
    case SEARCH_STATUS_WAIT_PAT:
        if (tableId == PSISI_TID_PAT) {
            PSISI_CloseTableFilter(PSISI_PID_PAT, PSISI_TID_PAT);
            enter(saved_);
            abnormalResult();
        }
        break;
    case SEARCH_STATUS_WAIT_PMT:
        if (tableId == PSISI_TID_PMT) {
            pmtDone(pid, false);
        }
        break;
    default:
        break;
    }
}

void SearchMachine::processTuneParams(const uint8_t *data, uint32_t length) {
    const uint8_t state = state_.load();
    if (state < SEARCH_STATUS_WAIT_PAT || state > SEARCH_STATUS_WAIT_PMT) {
        return;
    }
    if (data == nullptr || length < sizeof(TunerBaseParam)) {
        invalidParameters("ProcessUpdateTuneParamCmd");
        return;
    }
    // Takes whole records and ignores a remainder: of the bytes for two and a half records, two
    // are merged. Copying into a local avoids relying on the alignment of data.
    for (uint32_t at = 0; at + sizeof(TunerBaseParam) <= length; at += sizeof(TunerBaseParam)) {
        TunerBaseParam tuning{};
        std::memcpy(&tuning, data + at, sizeof(tuning));
        tunings_.merge(tuning, 0, {});
    }
}

} // namespace tavello::search
