// What the decoded descriptors of an SDT, NIT or PMT entry do, in their
// order: each works on the working record of the entry; those that name
// other services look them up in, and merge them into, the list of the
// status; delivery system descriptors put tuning entries for the scan into
// the parse's outbox.
#ifndef TAVELLO_SI_PSISI_DESCRIPTORS_H
#define TAVELLO_SI_PSISI_DESCRIPTORS_H

#include "psisi_decode.h"
#include "psisi_reports.h"
#include "si/channel_list.h"

namespace tavello::psisi {

void ProcessDescriptor(const SiDescriptors &descriptors, dvb_service_t &record, enSerListType list,
                       Outbox &outbox);
// Service class of a broadcast service type (the service_type coding of
// EN 300 468 clause 6.2, service descriptor).
uint8_t GetServiceTypeClass(uint8_t serviceType);

} // namespace tavello::psisi

#endif
