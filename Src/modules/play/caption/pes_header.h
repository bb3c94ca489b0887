// Reading the fixed fields of a PES header.
#ifndef TAVELLO_PLAY_CAPTION_PES_HEADER_H
#define TAVELLO_PLAY_CAPTION_PES_HEADER_H

#include <stdint.h>

namespace tavello::caption::pes {

constexpr uint32_t kFixedHeader = 6;    // start code, stream id, PES_packet_length
constexpr uint32_t kOptionalHeader = 9; // and the flags and header-length bytes
constexpr uint32_t kPtsOffset = 9;
constexpr uint32_t kPtsBytes = 5;
constexpr uint8_t kPrivateStream1 = 0xBD;

inline bool HasStartCode(const uint8_t *data) {
    return data[0] == 0x00 && data[1] == 0x00 && data[2] == 0x01;
}

inline uint32_t PacketLength(const uint8_t *data) {
    return static_cast<uint32_t>(data[4] << 8 | data[5]);
}

// The first bit of PTS_DTS_flags.
inline bool HasPts(const uint8_t *data) {
    return (data[7] & 0x80) != 0;
}

inline uint32_t HeaderDataLength(const uint8_t *data) {
    return data[8];
}

// The 33-bit time stamp in five bytes: bits 32-30, 29-15 and 14-0, each
// group followed by a marker bit.
inline uint64_t ReadTimeStamp(const uint8_t *bytes) {
    return (uint64_t{bytes[0]} & 0x0E) << 29 | uint64_t{bytes[1]} << 22 |
           (uint64_t{bytes[2]} & 0xFE) << 14 | uint64_t{bytes[3]} << 7 | bytes[4] >> 1;
}

} // namespace tavello::caption::pes

#endif
