/*
 * Serialises PSI/SI sections from their fields and a ready-made body. Both builders work in the
 * same order: header and body, then the length, then the CRC, since the CRC covers the length
 * bytes. PatBody makes a body for BuildSection.
 */
#include "streamkit/section_builder.h"

namespace tavello::streamkit {
namespace {

// The length counts the bytes after the first three, so the section must already have its final
// size. A PAT with one entry has 8 + 4 + 4 = 16 bytes and gets length 13.
void PutLength(Bytes &section, uint8_t flags) {
    size_t length = section.size() - 3;
    section[1] = static_cast<uint8_t>(flags | ((length >> 8) & 0x0F));
    section[2] = static_cast<uint8_t>(length);
}

} // namespace

void AppendCrc(Bytes &section) {
    const uint32_t crc = Crc32Of(section);
    for (int shift = 24; shift >= 0; shift -= 8) {
        section.push_back(static_cast<uint8_t>(crc >> shift));
    }
}

Bytes BuildSection(const LongSection &s) {
    Bytes section = {
        s.tableId,
        0,
        0,
        static_cast<uint8_t>(s.tableIdExtension >> 8),
        static_cast<uint8_t>(s.tableIdExtension),
        static_cast<uint8_t>(0xC0 | ((s.version & 0x1F) << 1) | (s.currentNext ? 1 : 0)),
        s.sectionNumber,
        s.lastSectionNumber};
    section.insert(section.end(), s.body.begin(), s.body.end());
    section.resize(section.size() + 4); // room for the CRC, counted in the length
    PutLength(section, s.privateBit ? 0xF0 : 0xB0);
    // The placeholder has to go first, as AppendCrc sums every byte present.
    section.resize(section.size() - 4);
    AppendCrc(section);
    return section;
}

Bytes BuildShortSection(uint8_t tableId, const Bytes &body, bool withCrc) {
    Bytes section = {tableId, 0, 0};
    section.insert(section.end(), body.begin(), body.end());
    size_t crcBytes = withCrc ? 4 : 0;
    section.resize(section.size() + crcBytes);
    PutLength(section, 0x70);
    section.resize(section.size() - crcBytes);
    if (withCrc) {
        AppendCrc(section);
    }
    return section;
}

Bytes PatBody(const std::vector<PatEntry> &entries) {
    Bytes body;
    for (const PatEntry &entry : entries) {
        body.push_back(static_cast<uint8_t>(entry.programNumber >> 8));
        body.push_back(static_cast<uint8_t>(entry.programNumber));
        // Sets the three reserved bits above the 13-bit PID: 0x0100 goes out as E1 00.
        body.push_back(static_cast<uint8_t>(0xE0 | (entry.pid >> 8)));
        body.push_back(static_cast<uint8_t>(entry.pid));
    }
    return body;
}

} // namespace tavello::streamkit
