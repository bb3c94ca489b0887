// Builds PES packets.
#ifndef TAVELLO_STREAMKIT_PES_BUILDER_H
#define TAVELLO_STREAMKIT_PES_BUILDER_H

#include "streamkit/section_builder.h"

#include <optional>

namespace tavello::streamkit {

struct PesSpec {
    uint8_t streamId = 0xBD;     // private_stream_1, as teletext and subtitles
    std::optional<uint64_t> pts; // 33 bits
    // PES_packet_length 0 (length not given), as video streams may use.
    bool unbounded = false;
    Bytes payload;
};

// Start code, stream id, PES_packet_length, the optional header with the PTS
// when given, then the payload.
Bytes BuildPes(const PesSpec &spec);

// A PES packet of exactly total bytes (PES_packet_length = total - 6), the
// payload counting up from 0; total is at least 9.
Bytes PesOfSize(uint32_t total, uint8_t streamId = 0xBD);

// A padding_stream packet: the fixed header, then stuffing bytes 0xFF.
Bytes PaddingPes(uint16_t stuffing);

} // namespace tavello::streamkit

#endif
