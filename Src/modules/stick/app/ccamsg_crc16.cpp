/*
 * Computes the checksum bit by bit without a table, lowest bit first. The single byte 0x01 gives
 * 0xC0C1, and an empty input gives 0.
 */
#include "ccamsg_crc16.h"

namespace tavello::ccamsg {

namespace {

constexpr uint16_t kReflectedPolynomial = 0xA001; // 0x8005 bit-reversed

} // namespace

uint16_t crc16Arc(const uint8_t *bytes, size_t length) {
    uint16_t crc = 0;
    for (size_t i = 0; i < length; ++i) {
        crc ^= bytes[i];
        for (int bit = 0; bit < 8; ++bit) {
            crc = (crc & 1) != 0 ? static_cast<uint16_t>((crc >> 1) ^ kReflectedPolynomial)
                                 : static_cast<uint16_t>(crc >> 1);
        }
    }
    return crc;
}

} // namespace tavello::ccamsg
