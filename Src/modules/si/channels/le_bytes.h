// Little-endian 32-bit fields of the channel-list file.
#ifndef TAVELLO_SI_LE_BYTES_H
#define TAVELLO_SI_LE_BYTES_H

#include <cstdint>

namespace tavello::si {

// Each byte is widened to unsigned before its shift, so a high in[3] cannot shift into the sign
// bit of an int.
inline uint32_t readU32LE(const uint8_t *in) {
    return static_cast<uint32_t>(in[0]) | static_cast<uint32_t>(in[1]) << 8 |
           static_cast<uint32_t>(in[2]) << 16 | static_cast<uint32_t>(in[3]) << 24;
}

// The value 0x0201 is stored as 01 02 00 00.
inline void writeU32LE(uint8_t *out, uint32_t value) {
    for (int i = 0; i < 4; ++i) {
        out[i] = static_cast<uint8_t>(value >> (8 * i));
    }
}

} // namespace tavello::si

#endif
