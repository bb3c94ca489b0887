// The zapper's state machine: one handler per command, all run on the task
// "zapper", which alone touches the fields.
#ifndef TAVELLO_SI_ZAPPER_MACHINE_H
#define TAVELLO_SI_ZAPPER_MACHINE_H

#include "si/dvb_service.h"
#include "si/zapper.h"

#include <atomic>
#include <cstdint>

namespace tavello::zapper {

class ZapperMachine {
public:
    explicit ZapperMachine(uint32_t clockTimer) : clockTimer_(clockTimer) {}

    void handle(uint32_t command, const uint8_t *data, uint32_t length);
    // Read from other threads for diagnostics.
    uint8_t state() const { return state_.load(); }

private:
    void processSwitch(const uint8_t *data, uint32_t length);
    void processLockAnswer(const uint8_t *data, uint32_t length);
    void processTunerStatus(const uint8_t *data, uint32_t length);
    void processResetAnswer(const uint8_t *data, uint32_t length);
    void processFilterData(const uint8_t *data, uint32_t length);
    void processFilterTimeout(const uint8_t *data, uint32_t length);
    void processInstall();
    void processReset(const uint8_t *data, uint32_t length);
    // Polls the lock status from now on (and the signal status no more).
    void watchLock();

    void switchTo(const dvb_service_t &service);
    void switchOnSameTs(const dvb_service_t &service);
    void takeSectionsForZapping();
    void takePatResult(uint16_t pmtPid);
    void takePmt(const uint8_t *section, uint32_t length);
    void patTimedOut();
    void pmtTimedOut(uint16_t pid);
    // A PAT or PMT filter that cannot be started ends as its time-out.
    void startPat(uint16_t tsId);
    void startPmt(uint16_t pid);
    void finishWithoutPmt(uint16_t pmtPid);
    // Tunes the current service again; false when it is not in the list.
    bool retuneCurrent(const char *handler, bool defaultTuning);
    // withT2: the current DVB-T2 parameters go with a DVB-T2 key.
    void sendMonitorStart(uint16_t pmtPid, uint8_t version, const ServiceKey &key,
                          bool withT2 = true) const;

    const uint32_t clockTimer_;
    std::atomic<uint8_t> state_{ZAPPER_STATE_IDLE};
    ServiceKey currentKey_{};
    ServiceKey playingKey_{};
    // The switch that was under way when the stick left; made again when it
    // is ready. Zero when none.
    ServiceKey afterStickKey_{};
    uint16_t pmtPid_ = 0x1FFF;
    bool retuneAfterReset_ = false;
    uint8_t lastLockState_ = 1;
};

} // namespace tavello::zapper

#endif
