// The section header and the MPEG-2 systems CRC-32 from a table built at
// compile time.
#include "mpegts/section.h"

#include <array>

namespace tavello::mpegts {
namespace {

constexpr uint32_t kPolynomial = 0x04C11DB7;

constexpr std::array<uint32_t, 256> MakeTable() {
    std::array<uint32_t, 256> table{};
    for (uint32_t byte = 0; byte < 256; ++byte) {
        uint32_t crc = byte << 24;
        for (int bit = 0; bit < 8; ++bit) {
            crc = (crc & 0x80000000u) ? (crc << 1) ^ kPolynomial : crc << 1;
        }
        table[byte] = crc;
    }
    return table;
}

constexpr std::array<uint32_t, 256> kTable = MakeTable();

} // namespace

SectionHeader ReadSectionHeader(const uint8_t *section) {
    SectionHeader header{};
    header.tableId = section[0];
    header.longForm = (section[1] & 0x80) != 0;
    header.sectionLength = SectionLength(section);
    header.extension = static_cast<uint16_t>((section[3] << 8) | section[4]);
    header.version = (section[5] >> 1) & 0x1F;
    header.currentNext = (section[5] & 0x01) != 0;
    header.number = section[6];
    header.lastNumber = section[7];
    return header;
}

} // namespace tavello::mpegts

extern "C" uint32_t Demux_Crc32(const uint8_t *data, uint32_t length) {
    using tavello::mpegts::kTable;
    uint32_t crc = 0xFFFFFFFFu;
    for (uint32_t i = 0; i < length; ++i) {
        crc = (crc << 8) ^ kTable[(crc >> 24) ^ data[i]];
    }
    return crc;
}
