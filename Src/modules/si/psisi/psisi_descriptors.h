// The descriptor loop of SDT, NIT and PMT entries and its handlers. Each
// works on the working record of the entry; handlers that describe other
// services look them up in, and merge them into, the list of the status.
#ifndef TAVELLO_SI_PSISI_DESCRIPTORS_H
#define TAVELLO_SI_PSISI_DESCRIPTORS_H

#include "mpegts/descriptors.h"
#include "si/channel_list.h"

namespace tavello::psisi {

using mpegts::ByteSpan;

void ProcessDescriptor(ByteSpan loop, dvb_service_t &record, enSerListType list);

void ProcessServiceListDesc(ByteSpan body, dvb_service_t &record, enSerListType list);
void ProcessServiceDesc(ByteSpan body, dvb_service_t &record);
void ProcessTDeliverySysDesc(ByteSpan body);
void ProcessExtensionDesc(ByteSpan body);
void ProcessT2DeliverySysDesc(ByteSpan body);
void ProcessLcnDesc(ByteSpan body, dvb_service_t &record, enSerListType list);
void ProcessLcnV2Desc(ByteSpan body, dvb_service_t &record, enSerListType list);
// Service class of a broadcast service type.
uint8_t GetServiceTypeClass(uint8_t serviceType);

} // namespace tavello::psisi

#endif
