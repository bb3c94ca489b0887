// The descriptor loop of SDT, NIT and PMT entries and its handlers. Each
// works on the working record of the entry; handlers that describe other
// services look them up in, and merge them into, the list of the status.
#ifndef TAVELLO_SI_PSISI_DESCRIPTORS_H
#define TAVELLO_SI_PSISI_DESCRIPTORS_H

#include "section_bytes.h"
#include "si/channel_list.h"

namespace tavello::psisi {

enum DescriptorTag : uint8_t {
    kServiceListDescriptor = 0x41,
    kServiceDescriptor = 0x48,
    kComponentDescriptor = 0x50,
    kTerrestrialDeliveryDescriptor = 0x5A,
    kLocalTimeOffsetDescriptor = 0x58,
    kExtensionDescriptor = 0x7F,
    kLogicalChannelDescriptor = 0x83,
    kLogicalChannelV2Descriptor = 0x86,
};

// Runs fn(tag, body) for each descriptor; one whose body passes the end of
// the loop ends the walk.
template <typename Visit> void forEachDescriptor(ByteSpan loop, Visit visit) {
    size_t offset = 0;
    while (loop.covers(offset, 2)) {
        const uint8_t length = loop.u8(offset + 1);
        if (!loop.covers(offset + 2, length)) {
            return;
        }
        visit(loop.u8(offset), loop.sub(offset + 2, length));
        offset += 2 + size_t{length};
    }
}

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
