// The SI version monitor's state machine: one handler per command, all run
// on the task "Monitorpsisi", which alone touches the fields.
#ifndef TAVELLO_SI_SI_MONITOR_MACHINE_H
#define TAVELLO_SI_SI_MONITOR_MACHINE_H

#include "si/dvb_service.h"
#include "si/si_monitor.h"
#include "si_monitor_filters.h"

#include <atomic>
#include <cstdint>
#include <mutex>

namespace tavello::simonitor {

struct KnownVersions {
    uint8_t nit = kNoVersion;
    uint8_t sdt = kNoVersion;
    uint8_t pat = kNoVersion;
    uint8_t pmt = kNoVersion;
};

class SiMonitorMachine {
public:
    // dropQueuedResults takes the PSI/SI results and time-outs that wait at
    // the head of the task's queue out of it, unhandled (see restart()).
    explicit SiMonitorMachine(void (*dropQueuedResults)())
        : dropQueuedResults_(dropQueuedResults) {}

    void handle(uint32_t command, const uint8_t *data, uint32_t length);
    // Read from other threads for diagnostics and tests.
    uint8_t state() const { return state_.load(); }
    void setReady();

    // The zapper takes the PSI/SI tables for a switch and gives them back
    // right before it posts the start record at the switch's end. Its stop
    // and start are messages, handled later: once takeTables() returns, the
    // monitor works on no table until the tables are given back, and a start
    // posted before is dropped, so that no late start or result of the last
    // service closes the new service's PAT or takes its sections.
    void takeTables();
    void giveTablesBack();

private:
    void processStart(const uint8_t *data, uint32_t length);
    void processStop();
    void processReceive(const uint8_t *data, uint32_t length);
    void processTimeout(const uint8_t *data, uint32_t length);
    void processConfirm(const uint8_t *data, uint32_t length);

    void nitReceived(uint8_t version);
    void sdtReceived(uint8_t version);
    void patReceived(uint8_t version, const uint8_t *data, uint32_t length);
    void pmtReceived(uint16_t pid, uint8_t version, const uint8_t *data, uint32_t length);
    // After each PMT: the decision once all are done, else the next PMT.
    void pmtDone(const char *handler);

    bool sameStream(const uint8_t *t2, const ServiceKey &key) const;
    void restart();
    void armAll();
    void open(uint16_t pid, uint8_t tableId, uint8_t version);

    void (*const dropQueuedResults_)();
    // Held while a command is handled and while the zapper takes the tables.
    std::mutex work_;
    bool tablesTaken_ = false;
    std::atomic<uint8_t> state_{MONITOR_PSISI_OFF};
    KnownVersions versions_;
    uint16_t pmtPid_ = 0x1FFF;
    uint8_t startPmtVersion_ = kNoVersion;
    uint8_t t2_[4] = {};
    ServiceKey key_{};
};

// The machine of the task "Monitorpsisi" (see SiMonitorMachine::takeTables).
void zapperTakesTables();
void zapperGivesTablesBack();

} // namespace tavello::simonitor

#endif
