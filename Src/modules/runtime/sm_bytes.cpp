// Big-endian put and get of 16, 24 and 32-bit values.
#include "runtime/sm_bytes.h"

extern "C" {

// Stores and loads unsigned integers most significant byte first by shifting, so the result
// depends on neither the host's byte order nor the alignment of buf.
void SM_WriteU16BE(uint8_t *buf, uint16_t value) {
    buf[0] = static_cast<uint8_t>(value >> 8);
    buf[1] = static_cast<uint8_t>(value);
}

uint16_t SM_ReadU16BE(const uint8_t *buf) {
    return static_cast<uint16_t>(buf[0] << 8 | buf[1]);
}

// Bits 24 to 31 of value are dropped: 0x12345678 is stored as 34 56 78.
void SM_WriteU24BE(uint8_t *buf, uint32_t value) {
    buf[0] = static_cast<uint8_t>(value >> 16);
    buf[1] = static_cast<uint8_t>(value >> 8);
    buf[2] = static_cast<uint8_t>(value);
}

uint32_t SM_ReadU24BE(const uint8_t *buf) {
    return static_cast<uint32_t>(buf[0]) << 16 | static_cast<uint32_t>(buf[1]) << 8 | buf[2];
}

void SM_WriteU32BE(uint8_t *buf, uint32_t value) {
    if (buf == nullptr) {
        return;
    }
    buf[0] = static_cast<uint8_t>(value >> 24);
    buf[1] = static_cast<uint8_t>(value >> 16);
    buf[2] = static_cast<uint8_t>(value >> 8);
    buf[3] = static_cast<uint8_t>(value);
}

// Joins the first byte to the 24-bit value of the other three: 01 02 03 04 gives 0x01000000 |
// 0x020304.
uint32_t SM_ReadU32BE(const uint8_t *buf) {
    return static_cast<uint32_t>(buf[0]) << 24 | SM_ReadU24BE(buf + 1);
}

} // extern "C"
