// The scan's state machine: one handler per command, all run on the task
// "Search", which alone touches the fields.
#ifndef TAVELLO_SI_SEARCH_MACHINE_H
#define TAVELLO_SI_SEARCH_MACHINE_H

#include "search_lock_answer.h"
#include "search_tuning_list.h"
#include "si/dvb_service.h"
#include "si/search.h"

#include <atomic>
#include <cstdint>
#include <vector>

namespace tavello::search {

// The services of one tuning for a progress record.
struct FoundServices {
    uint16_t tvCount = 0;
    uint16_t radioCount = 0;
    std::vector<dvb_service_t> tv;
    std::vector<dvb_service_t> radio;
};

class SearchMachine {
public:
    SearchMachine();

    void handle(uint32_t command, const uint8_t *data, uint32_t length);
    // Read from other threads for diagnostics and tests.
    uint8_t state() const { return state_.load(); }
    uint8_t percent() const { return percent_; }
    uint8_t lockedFlag() const { return locked_; }

private:
    // Commands of the user interface and the start-up.
    void processAutoLock();
    void processManualLock(const uint8_t *data, uint32_t length);
    void processManualStart();
    void processCancelToInit();
    void processContinue();
    void processCancel();
    void processExit();
    void processReset();
    void processSaveList(const uint8_t *data, uint32_t length);
    void processLoadList(const uint8_t *data, uint32_t length);
    void processTuneParams(const uint8_t *data, uint32_t length);

    // Lock answers and the tuner status.
    void processLockAnswer(const uint8_t *data, uint32_t length);
    void lockFailed();
    void lockedT2(const LockAnswer &answer);
    void lockedPlain();
    void processTunerStatus(const uint8_t *data, uint32_t length);
    void lockLost();

    // Reception of the tables.
    void processPsiResult(const uint8_t *data, uint32_t length);
    void processPsiTimeout(const uint8_t *data, uint32_t length);
    void tableTimedOut(uint16_t pid, uint16_t tableId);
    void patReceived(const uint8_t *data, uint32_t length);
    void pmtDone(uint16_t pid, bool received);
    void nitDone();
    void nitOtherDone();
    void sdtDone(uint16_t tsId);
    void startNit();
    void startSdt(uint16_t tsId);
    void startPat(uint16_t tsId);
    void startReception(uint8_t saved);

    // Results.
    void tuningFinished();
    void autoResult();
    void autoAbnormalResult();
    void manualResult();
    void manualAbnormalResult();
    void abnormalResult();
    void collectAndStepBand(const TunerBaseParam &tuning, bool reportSendFailure);
    void finalResult(const FoundServices &found);
    void sendProgress(uint32_t frequency, const FoundServices &found);
    FoundServices servicesOf(const TunerBaseParam &tuning, bool withNames) const;

    // Tunings and PLPs.
    bool currentTuning(TunerBaseParam *tuning, const char *handler) const;
    static PSISI_T2Para_t currentT2();
    static void lockTuning(TunerBaseParam tuning);
    static void sendLock(const TunerBaseParam &tuning);
    bool sendNextBandEntry();
    bool isLastBandEntry(const TunerBaseParam &tuning) const;
    bool sendNextPlp();
    bool sendSamePlp();
    bool lockPlp(TunerBaseParam tuning, const PSISI_T2Para_t &plp);
    bool plpsFinished();
    void setCurrentPlpStatus(uint8_t status);
    void recordNotLocked(const TunerBaseParam &tuning);
    void nextPlpOrFinish();
    void resetScan();
    void reloadList() const;
    void enter(uint8_t state) { state_.store(state); }

    std::atomic<uint8_t> state_{SEARCH_STATUS_IDLE};
    uint8_t saved_ = SEARCH_STATUS_IDLE;
    uint8_t locked_ = 0;
    uint8_t percent_ = 0;
    uint8_t savedPercent_ = 0;
    uint8_t lastLockState_ = 1;
    std::vector<TunerBaseParam> bandPlan_;
    TuningList tunings_;
};

} // namespace tavello::search

#endif
