/*
 * Reads the start of a PES packet: it checks the start code, works out where the payload begins
 * and picks up the PTS if there is one.
 */
#include "mpegts/pes.h"

namespace tavello::mpegts::pes {
namespace {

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

} // namespace

bool ParseHeader(const uint8_t *pes, size_t length, Header &header) {
    if (length < kFixedHeader || !HasStartCode(pes)) {
        return false;
    }
    // Cleared first, so a header reused from an earlier packet cannot keep its old PTS.
    header.pts.reset();
    if (!HasOptionalHeader(pes[3])) {
        header.payloadOffset = kFixedHeader;
        return true;
    }
    if (length < kOptionalHeader || (pes[6] & 0xC0) != 0x80) {
        return false;
    }
    header.payloadOffset = kOptionalHeader + HeaderDataLength(pes);
    if (header.payloadOffset > length) {
        return false;
    }
    // The flag is not enough: the declared header data must also have room for the stamp.
    if (HasPts(pes) && HeaderDataLength(pes) >= kPtsBytes) {
        header.pts = ReadTimeStamp(pes + kPtsOffset);
    }
    return true;
}

} // namespace tavello::mpegts::pes
