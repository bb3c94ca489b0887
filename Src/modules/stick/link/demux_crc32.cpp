// MPEG-2 systems CRC-32 from a table built at compile time.
#include "stick/link/demux_crc32.h"

#include <array>

namespace {

// Computes the CRC a byte at a time: MakeTable works out what eight single-bit steps do to each
// top byte, and Demux_Crc32 looks that up.
constexpr uint32_t kPolynomial = 0x04C11DB7;

constexpr std::array<uint32_t, 256> MakeTable() {
    std::array<uint32_t, 256> table{};
    for (uint32_t byte = 0; byte < 256; ++byte) {
        // Byte 1 starts as 0x01000000, reaches bit 31 after seven shifts, and the eighth leaves
        // 0x04C11DB7 as its entry.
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

extern "C" uint32_t Demux_Crc32(const uint8_t *data, uint32_t length) {
    uint32_t crc = 0xFFFFFFFFu;
    for (uint32_t i = 0; i < length; ++i) {
        crc = (crc << 8) ^ kTable[(crc >> 24) ^ data[i]];
    }
    return crc;
}
