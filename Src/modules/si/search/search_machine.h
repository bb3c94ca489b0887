// The scan's state machine: one handler per command, all run on the task
// "Search", which alone touches the fields; what its handlers share: the
// stick's lock answer as the scan reads it, the folder of the current
// channel list and the recurring trace lines.
#ifndef TAVELLO_SI_SEARCH_MACHINE_H
#define TAVELLO_SI_SEARCH_MACHINE_H

#include "psisi_context.h"
#include "runtime/sm_trace.h"
#include "search_tuning_list.h"
#include "si/dvb_service.h"
#include "si/search.h"
#include "stick/app/tuner_status.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace tavello::search {

// The lock state of the tuner status, and the status bytes up to it.
inline constexpr uint32_t kTunerStatusLockByte = offsetof(tuner_status_t, m_bLockState);
inline constexpr uint32_t kTunerStatusMinBytes = kTunerStatusLockByte + 1;

// The stick's lock answer: a big-endian status word (0 locked); the DVB-T2
// form adds the locked tuning and its PLPs.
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

// The folder of the current channel list, remembered by the scan after a
// save or a load and read by the SI version monitor: guarded by its own
// lock, held by the scan while it writes the list there.
class RememberedFolder {
public:
    void remember(const char *folder, uint32_t length);
    // -1 when none is remembered or it does not fit into size bytes.
    int copyTo(char *out, uint32_t size, uint32_t *length) const;
    // Runs work with the folder under the lock; nothing when none is
    // remembered.
    void withFolder(const std::function<void(const std::string &)> &work) const;

private:
    mutable std::mutex lock_;
    std::string folder_;
};

RememberedFolder &rememberedFolder();

inline void invalidParameters(const char *handler) {
    sm_trace_l4(TRACE_MOD_SEARCH, "%s()- invalid parameters. \r\n", handler);
}

inline void noCurrentTuning(const char *handler) {
    sm_trace_l4(TRACE_MOD_SEARCH, "%s()- failed to get current tuner parameters.\r\n", handler);
}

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
