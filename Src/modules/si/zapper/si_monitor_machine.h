// The SI version monitor's state machine: one handler per command, all run
// on the task "Monitorpsisi", which alone touches the fields but for the
// zapper's take of the tables (under the work lock); and the
// section filters it opens, which pass only a new version of a table: for
// a known version v, five filters each passing the sections whose version
// differs from v in one bit; for no known version (0xFF), one filter on the
// table id.
#ifndef TAVELLO_SI_SI_MONITOR_MACHINE_H
#define TAVELLO_SI_SI_MONITOR_MACHINE_H

#include "si/dvb_service.h"
#include "si/si_monitor.h"

#include <atomic>
#include <cstdint>
#include <mutex>
#include <vector>

namespace tavello::simonitor {

inline constexpr uint8_t kNoVersion = 0xFF;
inline constexpr uint8_t kEntriesPerFilter = 6;

struct VersionFilters {
    std::vector<uint16_t> entries; // kEntriesPerFilter per filter, mask high, value low
    std::vector<uint8_t> counts;
};

VersionFilters newVersionFilters(uint8_t tableId, uint8_t knownVersion);

// Opens the filters on the table; the NIT without a known version alone runs
// with its time-out. 0, or -1 when the table could not be opened.
int openNewVersionFilters(uint16_t pid, uint8_t tableId, uint8_t knownVersion);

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

    // Whether a result belongs to the collection under way (see
    // PSISI_StartMonitorCollection); traced and dropped otherwise.
    static bool ofCurrentCollection(uint32_t command);
    bool sameStream(const uint8_t *t2, const ServiceKey &key) const;
    // Closes the tables of the collection and starts a new number, so that
    // no result of theirs is taken any more.
    void closeCollection();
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
