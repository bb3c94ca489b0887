#include "psisi_descriptors.h"

namespace tavello::psisi {

void ProcessDescriptor(ByteSpan loop, dvb_service_t &record, enSerListType list) {
    forEachDescriptor(loop, [&](uint8_t tag, ByteSpan body) {
        switch (tag) {
        case mpegts::kServiceListDescriptor:
            ProcessServiceListDesc(body, record, list);
            break;
        case mpegts::kServiceDescriptor:
            ProcessServiceDesc(body, record);
            break;
        case mpegts::kTerrestrialDeliveryDescriptor:
            ProcessTDeliverySysDesc(body);
            break;
        case mpegts::kExtensionDescriptor:
            ProcessExtensionDesc(body);
            break;
        case mpegts::kLogicalChannelDescriptor:
            ProcessLcnDesc(body, record, list);
            break;
        case mpegts::kLogicalChannelV2Descriptor:
            ProcessLcnV2Desc(body, record, list);
            break;
        default: // the component descriptor and every other tag say nothing here
            break;
        }
    });
}

void ProcessServiceListDesc(ByteSpan body, dvb_service_t &record, enSerListType list) {
    constexpr size_t kItemBytes = 3;
    forEachItem(body, kItemBytes, [&](ByteSpan item) {
        record.m_stService.m_dwServiceId = item.u16(0);
        // A service the list does not hold yet is added with what the NIT
        // knows (frequency 0); a later SDT completes it.
        dvb_service_t found{};
        const bool known = CHANNEL_ServiceInfoGet(&record.m_stService, &found, list) == 0;
        CHANNEL_UpdateServiceInfoToList(known ? &found : &record, list);
    });
}

} // namespace tavello::psisi
