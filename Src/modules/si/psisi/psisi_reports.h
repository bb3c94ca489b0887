// What the PSI/SI module tells the scan, the SI version monitor and the
// zapper: table results, time-outs and tuning entries. Every message is
// copied by the receiving side's post.
#ifndef TAVELLO_SI_PSISI_REPORTS_H
#define TAVELLO_SI_PSISI_REPORTS_H

#include "si/channel_list.h"
#include "si/tuner_base_param.h"

#include <cstdint>
#include <vector>

namespace tavello::psisi {

// The list a section fills in the given task status: original in scan
// status, monitor in monitor status, none otherwise.
enSerListType listOf(uint8_t status);

// A monitor command with the collection number in its upper half.
uint32_t toMonitor(uint32_t command, uint16_t collection);

// A table's time-out message {PID, table id}: always to the scan, to the
// zapper for the PAT and PMTs, to the monitor for PMTs and the NIT while it
// runs, with the monitor's collection read while the table was locked.
void sendTableTimeout(uint16_t pid, uint16_t tableId, uint16_t collection);

// What one parse tells the other tasks, kept in the order it was said and
// posted by send(). A parse holds its table's lock, and the receiving tasks
// start and close tables themselves while a full queue makes its sender
// wait: so the parser sends only once the lock is released.
class Outbox {
public:
    // A table result to the scan (scan status) or the monitor (monitor
    // status, with the monitor's collection now: called while the parse
    // holds its table's lock); nothing in another status.
    void reportResult(uint8_t status, const uint8_t *message, uint32_t length);
    void sendToZapper(const uint8_t *data, uint32_t length);
    // A tuning entry from a delivery descriptor, to the scan.
    void sendTuningEntry(const TunerBaseParam &entry);
    // Posts every message, in order, and forgets them.
    void send();

private:
    enum class To { Search, Monitor, Zapper };
    struct Post {
        To to;
        uint32_t command;
        std::vector<uint8_t> bytes;
    };
    // A message that cannot be copied is dropped.
    void add(To to, uint32_t command, const void *data, uint32_t length);

    std::vector<Post> posts_;
};

} // namespace tavello::psisi

#endif
