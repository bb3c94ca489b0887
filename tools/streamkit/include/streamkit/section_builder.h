// Builds PSI/SI sections, for the tests and the demo multiplex.
#ifndef TAVELLO_STREAMKIT_SECTION_BUILDER_H
#define TAVELLO_STREAMKIT_SECTION_BUILDER_H

#include "mpegts/section.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace tavello::streamkit {

using Bytes = std::vector<uint8_t>;

// The MPEG-2 CRC-32 of the bytes; a section with its CRC field gives 0.
inline uint32_t Crc32Of(const Bytes &bytes) {
    return Demux_Crc32(bytes.data(), static_cast<uint32_t>(bytes.size()));
}
// Appends the CRC-32 of the section's bytes.
void AppendCrc(Bytes &section);

// A section in the long form (section_syntax_indicator 1), CRC appended.
struct LongSection {
    uint8_t tableId = 0;
    uint16_t tableIdExtension = 0;
    uint8_t version = 0;
    bool currentNext = true;
    uint8_t sectionNumber = 0;
    uint8_t lastSectionNumber = 0;
    // Bit 6 of byte 1: 0 in MPEG tables (PAT, PMT), 1 in DVB SI tables.
    bool privateBit = false;
    Bytes body;
};
Bytes BuildSection(const LongSection &section);

// A section in the short form (section_syntax_indicator 0), as TDT and TOT;
// withCrc appends a CRC-32 (the TOT has one).
Bytes BuildShortSection(uint8_t tableId, const Bytes &body, bool withCrc = false);

// PAT body: one {program number, PID} pair per programme.
struct PatEntry {
    uint16_t programNumber;
    uint16_t pid;
};
Bytes PatBody(const std::vector<PatEntry> &entries);

} // namespace tavello::streamkit

#endif
