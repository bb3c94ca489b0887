// The header of a PES packet: start code, stream id, PES_packet_length and,
// for most streams, the optional header with the time stamps.
#ifndef TAVELLO_MPEGTS_PES_H
#define TAVELLO_MPEGTS_PES_H

#include <cstddef>
#include <cstdint>
#include <optional>

namespace tavello::mpegts::pes {

// ISO/IEC 13818-1 clause 2.4.3.6 (PES packet); the fields in clause 2.4.3.7.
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

// PES_packet_length + 6; the fixed header alone when the length is not
// given (PES_packet_length 0, as video streams may use).
inline uint32_t PacketSize(const uint8_t *data) {
    return PacketLength(data) + kFixedHeader;
}

// PES_packet_length + 6, or 0 when the packet does not give its length.
inline size_t DeclaredSize(const uint8_t *data) {
    return PacketLength(data) == 0 ? 0 : PacketSize(data);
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

// Where the payload starts and the presentation time stamp.
struct Header {
    size_t payloadOffset;
    std::optional<uint64_t> pts; // 33 bits, 90 kHz
};

// False when the bytes do not begin with a start code or the header runs
// past them. Streams without the optional header (programme stream map,
// padding, private stream 2, ECM, EMM, directory, DSM-CC, H.222.1 type E)
// have their payload right after the fixed header.
bool ParseHeader(const uint8_t *pes, size_t length, Header &header);

} // namespace tavello::mpegts::pes

#endif
