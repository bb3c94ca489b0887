// The service descriptor: class, provider name and service name of a
// service as broadcast.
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

} // namespace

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

// Body: service type, provider name length and name, service name length
// and name. Each part is taken only when it lies wholly inside the body.
void ProcessServiceDesc(ByteSpan body, dvb_service_t &record) {
    if (!body.covers(0, 1)) {
        return;
    }
    record.m_bSerType = GetServiceTypeClass(body.u8(0));
    if (!body.covers(1, 1)) {
        return;
    }
    const size_t providerLength = body.u8(1);
    if (body.covers(2, providerLength)) {
        copyName(body.sub(2, providerLength), record.m_pbProNetName, &record.m_bPrvdNameLen);
    }
    const size_t nameLengthAt = 2 + providerLength;
    if (body.covers(nameLengthAt, 1)) {
        const size_t nameLength = body.u8(nameLengthAt);
        if (body.covers(nameLengthAt + 1, nameLength)) {
            copyName(body.sub(nameLengthAt + 1, nameLength), record.m_pbServiceName,
                     &record.m_bSerNameLen);
        }
    }
    if (hasUnlistedName(record)) {
        record.m_bIsVaild = 0;
    }
}

} // namespace tavello::psisi
