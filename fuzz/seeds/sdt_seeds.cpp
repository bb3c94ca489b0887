// SDT sections of invented services: two services with provider and
// service names, names in the two-byte character table, and a section cut
// short.
#include "seeds.h"

#include "mpegts/descriptors.h"
#include "streamkit/section_builder.h"

namespace tavello::fuzz::seeds {
namespace {

using tavello::streamkit::Bytes;

constexpr uint8_t kSdtActual = 0x42;
constexpr uint16_t kTsId = 0x0101;
constexpr uint16_t kOriginalNetworkId = 0x2222;
constexpr uint8_t kHevcTv = 0x1F;
constexpr uint8_t kRadio = 0x02;
constexpr uint8_t kTwoByteTable = 0x14;
constexpr size_t kCutAt = 30;

Bytes Text(const std::string &text) {
    return Bytes(text.begin(), text.end());
}

// Text of the two-byte table: its selector, then UTF-16BE units.
Bytes TwoByteText(const std::u16string &text) {
    Bytes out{kTwoByteTable};
    for (char16_t unit : text) {
        AppendU16(out, unit);
    }
    return out;
}

Bytes Service(uint16_t serviceId, uint8_t type, const Bytes &provider, const Bytes &name) {
    Bytes descriptor = {tavello::mpegts::kServiceDescriptor,
                        static_cast<uint8_t>(3 + provider.size() + name.size()), type,
                        static_cast<uint8_t>(provider.size())};
    descriptor.insert(descriptor.end(), provider.begin(), provider.end());
    descriptor.push_back(static_cast<uint8_t>(name.size()));
    descriptor.insert(descriptor.end(), name.begin(), name.end());
    Bytes service;
    AppendU16(service, serviceId);
    service.push_back(0xFF); // EIT schedule and present/following flags
    // running status 4 (running), not scrambled, the descriptor loop length
    AppendU16(service, static_cast<uint16_t>(0x8000 | descriptor.size()));
    service.insert(service.end(), descriptor.begin(), descriptor.end());
    return service;
}

Bytes Sdt(const std::vector<Bytes> &services) {
    tavello::streamkit::LongSection section;
    section.tableId = kSdtActual;
    section.tableIdExtension = kTsId;
    section.privateBit = true;
    AppendU16(section.body, kOriginalNetworkId);
    section.body.push_back(0xFF);
    for (const Bytes &service : services) {
        section.body.insert(section.body.end(), service.begin(), service.end());
    }
    return tavello::streamkit::BuildSection(section);
}

} // namespace

std::vector<Seed> SdtSeeds() {
    Bytes two = Sdt({Service(0x0401, kHevcTv, Text("NORTH TOWER NETWORK"), Text("Channel One HD")),
                     Service(0x0402, kRadio, Text("NORTH TOWER NETWORK"), Text("Radio Two"))});
    Bytes twoByte =
        Sdt({Service(0x0501, kHevcTv, TwoByteText(u"NTV"), TwoByteText(u"\u65B0\u805E NTV"))});
    return {
        {"two_services", two},
        {"table_14_name", twoByte},
        {"truncated", Bytes(two.begin(), two.begin() + kCutAt)},
    };
}

} // namespace tavello::fuzz::seeds
