/*
 * Checks the start of a PES packet and finds the payload behind it. Packets whose stream id has no
 * optional header pass with the payload right after the fixed bytes; the others need the marker
 * bits 10 and a header that fits within the given length.
 */
#include "pes_packet.h"

#include "runtime/sm_bytes.h"

namespace tavello::filters {
namespace {

constexpr size_t kOptionalHeader = 9;
constexpr size_t kPtsSize = 5;

// Stream ids whose packets carry no optional header: programme stream map,
// padding, private stream 2, ECM, EMM, directory, DSM-CC, H.222.1 type E.
bool HasOptionalHeader(uint8_t streamId) {
    switch (streamId) {
    case 0xBC:
    case 0xBE:
    case 0xBF:
    case 0xF0:
    case 0xF1:
    case 0xF2:
    case 0xF8:
    case 0xFF:
        return false;
    default:
        return true;
    }
}

// The 33 bits come in pieces of 3, 15 and 15, each followed by a marker bit that is dropped. The
// bytes 21 00 05 BF 21 give 65536 + 24464 = 90000, one second.
uint64_t ReadPts(const uint8_t *bytes) {
    return (static_cast<uint64_t>(bytes[0] & 0x0E) << 29) |
           (static_cast<uint64_t>(SM_ReadU16BE(bytes + 1) & 0xFFFE) << 14) |
           (SM_ReadU16BE(bytes + 3) >> 1);
}

} // namespace

bool ParsePesHeader(const uint8_t *pes, size_t length, PesHeader &header) {
    if (length < kPesFixedHeader || pes[0] != 0 || pes[1] != 0 || pes[2] != 1) {
        return false;
    }
    header.pts.reset();
    if (!HasOptionalHeader(pes[3])) {
        header.payloadOffset = kPesFixedHeader;
        return true;
    }
    if (length < kOptionalHeader || (pes[6] & 0xC0) != 0x80) {
        return false;
    }
    header.payloadOffset = kOptionalHeader + pes[8];
    if (header.payloadOffset > length) {
        return false;
    }
    bool hasPts = (pes[7] & 0x80) != 0;
    // A header too short for the five PTS bytes is still accepted, just without a time stamp.
    if (hasPts && pes[8] >= kPtsSize) {
        header.pts = ReadPts(pes + kOptionalHeader);
    }
    return true;
}

size_t DeclaredPesSize(const uint8_t *pes) {
    uint16_t length = SM_ReadU16BE(pes + 4);
    return length == 0 ? 0 : length + kPesFixedHeader;
}

} // namespace tavello::filters
