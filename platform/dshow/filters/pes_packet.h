// The header of one PES packet: where its payload starts and its
// presentation time stamp.
#ifndef TAVELLO_DSHOW_FILTERS_PES_PACKET_H
#define TAVELLO_DSHOW_FILTERS_PES_PACKET_H

#include <cstddef>
#include <cstdint>
#include <optional>

namespace tavello::filters {

constexpr size_t kPesFixedHeader = 6;

struct PesHeader {
    size_t payloadOffset;
    std::optional<uint64_t> pts; // 33 bits, 90 kHz
};

// False when the bytes do not begin with a PES start code or the header
// runs past them.
bool ParsePesHeader(const uint8_t *pes, size_t length, PesHeader &header);
// PES_packet_length + 6, or 0 when the packet does not give its length.
size_t DeclaredPesSize(const uint8_t *pes);

} // namespace tavello::filters

#endif
