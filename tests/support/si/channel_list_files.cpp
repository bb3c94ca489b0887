/*
 * Builds channel-list bytes from the inside out: a service becomes an item, items become a
 * payload, and the payload gets a header of the same shape as an item's. Nothing checks the items'
 * contents, so a test can pass in malformed ones and still get a matching outer length.
 */
#include "channel_list_files.h"

#include "channel_file.h"
#include "si/tuner_base_param.h"

#include <cstring>
#include <fstream>

namespace tavello::test {

dvb_service_t ListedService(uint16_t serviceId, const std::string &name, uint8_t valid) {
    // Zeroed first, so fields not set below and name bytes beyond the copied ones stay zero.
    dvb_service_t service{};
    service.m_stService = ServiceKey{8395, 61958, serviceId, TUNER_TYPE_DVBT2, 0, 650000};
    service.m_bIsVaild = valid;
    service.m_bSerType = 3;
    service.m_bSerNameLen = static_cast<uint8_t>(name.size());
    std::memcpy(service.m_pbServiceName, name.data(), name.size());
    return service;
}

// Lowest byte first whatever the host's order: 300 (0x12C) gives 2C 01 00 00.
Bytes U32LE(uint32_t value) {
    return {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8),
            static_cast<uint8_t>(value >> 16), static_cast<uint8_t>(value >> 24)};
}

// The length counts the data alone: 3 bytes of data make an item of 11.
Bytes ListItem(uint32_t tag, const Bytes &data) {
    return streamkit::Cat({U32LE(tag), U32LE(static_cast<uint32_t>(data.size())), data});
}

Bytes ServiceItem(const dvb_service_t &service) {
    // The item holds the struct's memory as it stands, padding included.
    const auto *bytes = reinterpret_cast<const uint8_t *>(&service);
    return ListItem(CHANNEL_ITEM_SERVICE, Bytes(bytes, bytes + sizeof(service)));
}

Bytes ListFileOf(const std::vector<Bytes> &items, uint32_t tag) {
    Bytes payload;
    for (const Bytes &item : items) {
        payload.insert(payload.end(), item.begin(), item.end());
    }
    return streamkit::Cat({U32LE(tag), U32LE(static_cast<uint32_t>(payload.size())), payload});
}

Bytes ListFileOfServices(const std::vector<dvb_service_t> &services) {
    std::vector<Bytes> items;
    for (const dvb_service_t &service : services) {
        items.push_back(ServiceItem(service));
    }
    return ListFileOf(items);
}

void WriteBytes(const std::string &path, const Bytes &bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char *>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
}

} // namespace tavello::test
