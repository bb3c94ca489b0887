// The end of a frequency or PLP: the next PLP, the next band entry with a
// progress record, or the final record of the scan.
#include "search_machine.h"

#include "channel_file.h"
#include "psisi.h"
#include "runtime/event.h"
#include "si/channel_list.h"
#include "si/status_monitor.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>

namespace tavello::search {

namespace {

constexpr uint8_t kPercentStep = 2;
// Holds 100 back for the final record: from 0, 49 steps of 2 reach 98, and further band entries
// keep it there.
constexpr uint8_t kPercentLastStep = 98;
constexpr uint8_t kPercentDone = 100;

bool isT2(const TunerBaseParam &tuning) {
    return tuning.m_bTunerType == TUNER_TYPE_DVBT2;
}

// Up to SEARCH_NAME_SLOTS records; empty when memory runs out.
std::vector<dvb_service_t> copyServices(uint16_t count, const TunerBaseParam &tuning,
                                        int (*copy)(dvb_service_t *, uint16_t,
                                                    const TunerBaseParam *, enSerListType)) {
    std::vector<dvb_service_t> services;
    try {
        services.resize(std::min<uint16_t>(count, SEARCH_NAME_SLOTS));
    } catch (const std::bad_alloc &) {
        return services;
    }
    if (!services.empty() && copy(services.data(), static_cast<uint16_t>(services.size()), &tuning,
                                  SER_LIST_ORIGINAL) != 0) {
        services.clear();
    }
    return services;
}

void copyNames(uint8_t *slots, const std::vector<dvb_service_t> &services) {
    for (size_t i = 0; i < services.size() && i < SEARCH_NAME_SLOTS; ++i) {
        // Copies a full slot whatever the length of the name, so m_pbServiceName must hold at
        // least SEARCH_NAME_SLOT_BYTES; unused slots keep the zeros the record was created with.
        std::memcpy(slots + i * SEARCH_NAME_SLOT_BYTES, services[i].m_pbServiceName,
                    SEARCH_NAME_SLOT_BYTES);
    }
}

} // namespace

// The counts are passed on as the channel list gives them, while the records are capped at
// SEARCH_NAME_SLOTS and may be empty after a failed copy; a count above the number of names is
// therefore normal.
FoundServices SearchMachine::servicesOf(const TunerBaseParam &tuning, bool withNames) const {
    FoundServices found;
    found.tvCount = CHANNEL_GetTVServiceCountByTunerParam(&tuning, SER_LIST_ORIGINAL);
    found.radioCount = CHANNEL_GetAudioServiceCountByTunerParam(&tuning, SER_LIST_ORIGINAL);
    if (withNames) {
        found.tv = copyServices(found.tvCount, tuning, CHANNEL_GetTVServiceInfoByTunerParam);
        found.radio =
            copyServices(found.radioCount, tuning, CHANNEL_GetAudioServiceInfoByTunerParam);
    }
    return found;
}

void SearchMachine::sendProgress(uint32_t frequency, const FoundServices &found) {
    std::unique_ptr<SearchProgressInfo_t> record(new (std::nothrow) SearchProgressInfo_t{});
    if (!record) {
        // Running out of memory costs the listener this one record; the scan goes on, as its state
        // is already set.
        sm_trace_l4(TRACE_MOD_SEARCH, "ProcessSearchResult()- fail to SM_Malloc( memory. \r\n");
        return;
    }
    record->m_bPercent = percent_;
    record->m_dwSearchFrqn = frequency;
    record->m_wTvCount = found.tvCount;
    record->m_wRadioCount = found.radioCount;
    copyNames(record->m_pbTvNames, found.tv);
    copyNames(record->m_pbRadioNames, found.radio);
    EVENT_SendEvent(EVENT_SEARCH_PROGRESS, record.get(), sizeof(*record));
}

void SearchMachine::finalResult(const FoundServices &found) {
    // The list is written under the folder's lock, so the folder cannot change during the save;
    // without a remembered folder nothing is written.
    rememberedFolder().withFolder([](const std::string &folder) {
        CHANNEL_SaveServiceInfoToFile(folder.data(), static_cast<uint32_t>(folder.size()));
    });
    // Set before sendProgress, which reads percent_ for the record.
    percent_ = kPercentDone;
    PSISI_SetPsisiTaskStatus(PSISI_STATUS_IDLE);
    enter(SEARCH_STATUS_IDLE);
    MONITOR_StartStatusMonitor(MONITOR_TYPE_SIGNAL);
    sendProgress(0, found);
}

// Steps 2 to 4 of the automatic result: the finished band entry's services,
// then the final record or the next band entry.
void SearchMachine::collectAndStepBand(const TunerBaseParam &tuning, bool fromReception) {
    // Entered before the next request goes out, since lockedT2 drops answers in AUTO_SCANNING.
    enter(SEARCH_STATUS_AUTO_LOCKING);
    const FoundServices found = servicesOf(tuning, true);
    if (isLastBandEntry(tuning)) {
        finalResult(found);
        if (fromReception && found.tvCount == 0 && found.radioCount == 0) {
            // Takes back the start made inside finalResult, so it has to follow that call; it
            // applies when the last entry itself has no services.
            MONITOR_StopStatusMonitor(MONITOR_TYPE_SIGNAL);
        }
        return;
    }
    if (!sendNextBandEntry()) {
        if (fromReception) {
            EVENT_SendEvent(EVENT_SEARCH_FINISHED, nullptr, 0);
        }
        return;
    }
    if (percent_ < kPercentLastStep) {
        percent_ = static_cast<uint8_t>(percent_ + kPercentStep);
    }
    // The record names the entry just finished, not the one now requested, with the percentage
    // already raised.
    sendProgress(tuning.m_dwFrequency, found);
}

void SearchMachine::autoResult() {
    TunerBaseParam tuning{};
    if (!currentTuning(&tuning, "ProcessAutoTuneResult")) {
        return;
    }
    // The services are gathered once for a DVB-T2 tuning, after its last PLP.
    if (isT2(tuning) && !plpsFinished()) {
        nextPlpOrFinish();
        return;
    }
    collectAndStepBand(tuning, true);
}

void SearchMachine::autoAbnormalResult() {
    // Noted before autoResult asks plpsFinished, so that the answer takes this PLP into account.
    setCurrentPlpStatus(kPlpFailed);
    autoResult();
}

void SearchMachine::manualResult() {
    TunerBaseParam tuning{};
    if (!currentTuning(&tuning, "ProcessManualTuneResult")) {
        return;
    }
    if (isT2(tuning) && !plpsFinished()) {
        nextPlpOrFinish();
        return;
    }
    finalResult(servicesOf(tuning, false));
}

void SearchMachine::manualAbnormalResult() {
    TunerBaseParam tuning{};
    if (!currentTuning(&tuning, "ProcessManualTuneAbnormalResult")) {
        return;
    }
    if (!isT2(tuning)) {
        CHANNEL_SetOrgServiceInvalidByTunerParam(&tuning);
        finalResult(FoundServices{});
        return;
    }
    setCurrentPlpStatus(kPlpFailed);
    // Read before manualResult, which may move on to the next PLP and change the current one.
    const PSISI_T2Para_t t2 = currentT2();
    CHANNEL_FreeServiceInfoListByTunerAndT2Param(&tuning, &t2.m_bPlpId);
    manualResult();
}

void SearchMachine::abnormalResult() {
    TunerBaseParam tuning{};
    if (!currentTuning(&tuning, "ProcessReceivePSITimeoutCmd")) {
        return;
    }
    // saved_ still tells which kind of scan was interrupted; the callers have already put state_
    // back to it, so the handlers below can request the next PLP or band entry.
    if (saved_ == SEARCH_STATUS_MANUAL_SCANNING) {
        manualAbnormalResult();
    } else {
        autoAbnormalResult();
    }
}

void SearchMachine::tuningFinished() {
    // Back in the scanning state before the next PLP is requested: lockedPlain starts reception
    // just in MANUAL_SCANNING or AUTO_SCANNING.
    enter(saved_);
    if (saved_ == SEARCH_STATUS_MANUAL_SCANNING) {
        manualResult();
    } else {
        autoResult();
    }
}

} // namespace tavello::search
