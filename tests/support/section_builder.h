// Builds PSI/SI sections for tests, with a CRC-32 computed bit by bit so
// that it does not share code with the receiver's table-driven one.
#ifndef TAVELLO_TEST_SUPPORT_SECTION_BUILDER_H
#define TAVELLO_TEST_SUPPORT_SECTION_BUILDER_H

#include <cstddef>
#include <cstdint>
#include <vector>

namespace tavello::test {

using Bytes = std::vector<uint8_t>;

// MPEG-2 CRC-32: polynomial 0x04C11DB7, MSB first, start 0xFFFFFFFF, no
// final inversion. A section with its CRC field gives 0.
uint32_t Crc32Bitwise(const uint8_t *data, size_t length);
inline uint32_t Crc32Bitwise(const Bytes &bytes) {
    return Crc32Bitwise(bytes.data(), bytes.size());
}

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

} // namespace tavello::test

#endif
