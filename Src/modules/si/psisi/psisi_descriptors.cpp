#include "psisi_descriptors.h"

#include <algorithm>
#include <cstring>
#include <string_view>

namespace tavello::psisi {

namespace {

// Services whose name holds one of these are never listed.
constexpr std::string_view kUnlistedNames[] = {"internet", "Internet", "INTERNET",
                                               "connect",  "Connect",  "CONNECT"};

// Names stay bytes as broadcast, character-table prefix and zero bytes
// included; only their length is cut to what the record holds.
void copyName(ByteSpan name, uint8_t *field, uint8_t *length) {
    const size_t kept = std::min<size_t>(name.size, DVB_NAME_BYTES);
    std::memset(field, 0, DVB_NAME_BYTES);
    if (kept != 0) {
        std::memcpy(field, name.data, kept);
    }
    *length = static_cast<uint8_t>(kept);
}

bool hasUnlistedName(const dvb_service_t &record) {
    const auto *begin = reinterpret_cast<const char *>(record.m_pbServiceName);
    const std::string_view name(begin, std::min<size_t>(record.m_bSerNameLen, DVB_NAME_BYTES));
    return std::any_of(std::begin(kUnlistedNames), std::end(kUnlistedNames),
                       [&](std::string_view word) { return name.find(word) != name.npos; });
}

// The record holds the service id of each item in turn. A service the list
// does not hold yet is added with what the NIT knows (frequency 0); a later
// SDT completes it.
void ProcessServiceListDesc(const ServiceList &services, dvb_service_t &record,
                            enSerListType list) {
    for (uint16_t serviceId : services.serviceIds) {
        record.m_stService.m_dwServiceId = serviceId;
        dvb_service_t found{};
        const bool known = CHANNEL_ServiceInfoGet(&record.m_stService, &found, list) == 0;
        CHANNEL_UpdateServiceInfoToList(known ? &found : &record, list);
    }
}

void ProcessServiceDesc(const ServiceDescription &description, dvb_service_t &record) {
    record.m_bSerType = GetServiceTypeClass(description.serviceType);
    if (description.typeOnly) {
        return;
    }
    if (description.provider) {
        copyName(*description.provider, record.m_pbProNetName, &record.m_bPrvdNameLen);
    }
    if (description.name) {
        copyName(*description.name, record.m_pbServiceName, &record.m_bSerNameLen);
    }
    if (hasUnlistedName(record)) {
        record.m_bIsVaild = 0;
    }
}

// The entries keep the frequency exactly as the descriptor carries it, in
// units of 10 Hz, although a tuning holds kHz everywhere else. They are
// inert: the scan merges them into its tuning list as not locked and its
// band stepping never visits them, so nothing ever tunes them.
void ProcessDeliverySysDesc(const DeliverySystem &delivery, Outbox &outbox) {
    for (const TuningEntry &decoded : delivery.entries) {
        TunerBaseParam entry{};
        entry.m_dwFrequency = decoded.frequency;
        entry.m_bBandwidth = decoded.bandwidth;
        entry.m_bTunerType = decoded.tunerType;
        outbox.sendTuningEntry(entry);
    }
}

// Gives the number to the service the list holds (found by its key or,
// when asked, by service id and original network alone); a service the
// list does not hold is added with the NIT's record. Each item's values
// stay in the record.
void ProcessLcnDesc(const ChannelNumbers &numbers, dvb_service_t &record, enSerListType list) {
    for (const ChannelNumber &item : numbers.items) {
        record.m_bIsLcnValid = 1;
        record.m_stService.m_dwServiceId = item.serviceId;
        record.m_bIsVisible = item.visible ? 1 : 0;
        record.m_dwLcn = item.number;
        dvb_service_t found{};
        const ServiceKey &key = record.m_stService;
        const bool known =
            CHANNEL_ServiceInfoGet(&key, &found, list) == 0 ||
            (numbers.byNetworkToo && CHANNEL_ServiceInfoGetByServiceIdAndNetId(
                                         key.m_dwServiceId, key.m_dwNetId, &found, list) == 0);
        if (known) {
            found.m_bIsLcnValid = record.m_bIsLcnValid;
            found.m_bIsVisible = record.m_bIsVisible;
            found.m_dwLcn = record.m_dwLcn;
        }
        CHANNEL_UpdateServiceInfoToList(known ? &found : &record, list);
    }
}

} // namespace

void ProcessDescriptor(const SiDescriptors &descriptors, dvb_service_t &record, enSerListType list,
                       Outbox &outbox) {
    for (const SiDescriptor &descriptor : descriptors) {
        if (const auto *services = std::get_if<ServiceList>(&descriptor)) {
            ProcessServiceListDesc(*services, record, list);
        } else if (const auto *description = std::get_if<ServiceDescription>(&descriptor)) {
            ProcessServiceDesc(*description, record);
        } else if (const auto *delivery = std::get_if<DeliverySystem>(&descriptor)) {
            ProcessDeliverySysDesc(*delivery, outbox);
        } else if (const auto *numbers = std::get_if<ChannelNumbers>(&descriptor)) {
            ProcessLcnDesc(*numbers, record, list);
        }
    }
}

uint8_t GetServiceTypeClass(uint8_t serviceType) {
    switch (serviceType) {
    case 0x01:
    case 0x04:
    case 0x05:
    case 0x16:
    case 0x17:
    case 0x18:
        return 1;
    case 0x02:
    case 0x07:
    case 0x0A:
        return 2;
    case 0x11:
    case 0x19:
    case 0x1A:
    case 0x1B:
    case 0x1C:
    case 0x1D:
    case 0x1E:
    case 0x1F:
        return 3;
    case 0x0C:
        return 4;
    default:
        return 0;
    }
}

} // namespace tavello::psisi
