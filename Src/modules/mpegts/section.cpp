// The section header and the MPEG-2 systems CRC-32, eight bytes at a time
// from tables built at compile time.
#include "mpegts/section.h"

#include <array>

namespace tavello::mpegts {
namespace {

constexpr uint32_t kPolynomial = 0x04C11DB7;

using CrcTables = std::array<std::array<uint32_t, 256>, 8>;

// tables[0][b]: the CRC of the byte b; tables[k][b]: of b followed by k zero
// bytes, so that eight bytes can be folded in at once.
constexpr CrcTables MakeTables() {
    CrcTables tables{};
    for (uint32_t byte = 0; byte < 256; ++byte) {
        uint32_t crc = byte << 24;
        for (int bit = 0; bit < 8; ++bit) {
            crc = (crc & 0x80000000u) ? (crc << 1) ^ kPolynomial : crc << 1;
        }
        tables[0][byte] = crc;
    }
    for (size_t k = 1; k < tables.size(); ++k) {
        for (uint32_t byte = 0; byte < 256; ++byte) {
            const uint32_t before = tables[k - 1][byte];
            tables[k][byte] = (before << 8) ^ tables[0][before >> 24];
        }
    }
    return tables;
}

constexpr CrcTables kTables = MakeTables();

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
    using tavello::mpegts::kTables;
    uint32_t crc = 0xFFFFFFFFu;
    uint32_t i = 0;
    for (; i + 8 <= length; i += 8) {
        const uint8_t *p = data + i;
        crc ^= (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | p[3];
        crc = kTables[7][crc >> 24] ^ kTables[6][(crc >> 16) & 0xFF] ^
              kTables[5][(crc >> 8) & 0xFF] ^ kTables[4][crc & 0xFF] ^ kTables[3][p[4]] ^
              kTables[2][p[5]] ^ kTables[1][p[6]] ^ kTables[0][p[7]];
    }
    for (; i < length; ++i) {
        crc = (crc << 8) ^ kTables[0][(crc >> 24) ^ data[i]];
    }
    return crc;
}
