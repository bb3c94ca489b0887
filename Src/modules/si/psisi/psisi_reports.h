// What the PSI/SI module tells the scan, the SI version monitor and the
// zapper: table results, time-outs and tuning entries. Every message is
// copied by the receiving side's post.
#ifndef TAVELLO_SI_PSISI_REPORTS_H
#define TAVELLO_SI_PSISI_REPORTS_H

#include "si/channel_list.h"
#include "si/tuner_base_param.h"

#include <cstdint>

namespace tavello::psisi {

// The list a section fills in the given task status: original in scan
// status, monitor in monitor status, none otherwise.
enSerListType listOf(uint8_t status);

// A table result to the scan (scan status) or the monitor (monitor status).
void reportResult(uint8_t status, const uint8_t *message, uint32_t length);
void sendToZapper(const uint8_t *data, uint32_t length);
// A table's time-out message {PID, table id}: always to the scan, to the
// zapper for the PAT and PMTs, to the monitor for PMTs and the NIT while it
// runs.
void sendTableTimeout(uint16_t pid, uint16_t tableId);
// A tuning entry from a delivery descriptor, to the scan.
void sendTuningEntry(const TunerBaseParam &entry);

} // namespace tavello::psisi

#endif
