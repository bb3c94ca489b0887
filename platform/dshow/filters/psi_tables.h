// Reading the two tables the push demultiplexer needs: the PAT (which
// programmes exist and where their PMTs are) and each PMT (which elementary
// streams make up the programme).
#ifndef TAVELLO_DSHOW_FILTERS_PSI_TABLES_H
#define TAVELLO_DSHOW_FILTERS_PSI_TABLES_H

#include <cstddef>
#include <cstdint>
#include <vector>

namespace tavello::filters {

constexpr uint16_t kPatPid = 0x0000;
constexpr uint8_t kPatTableId = 0x00;
constexpr uint8_t kPmtTableId = 0x02;

// The header fields common to both tables; a section is only accepted when
// it is long-form, current, and its CRC-32 is correct.
struct SectionHeader {
    uint8_t tableId;
    uint16_t tableIdExtension; // transport stream id (PAT), programme number (PMT)
    uint8_t version;
    uint8_t sectionNumber;
    uint8_t lastSectionNumber;
};

struct PatProgram {
    uint16_t programNumber;
    uint16_t pmtPid;
};

struct PmtStream {
    uint16_t pid;
    uint8_t streamType;
    uint8_t dolbyDescriptor; // 0, or the AC-3 / E-AC-3 descriptor tag
};

struct PmtTable {
    uint16_t programNumber = 0;
    uint8_t version = 0;
    std::vector<PmtStream> streams;
};

// False for a section that is short, not long-form, not current, whose
// length field disagrees with the bytes given, or whose CRC is wrong.
bool ReadSectionHeader(const uint8_t *section, size_t length, SectionHeader &header);
// Programmes of one PAT section (the network PID entry, programme 0, is left
// out); false when the section is not a valid PAT section.
bool ParsePatSection(const uint8_t *section, size_t length, SectionHeader &header,
                     std::vector<PatProgram> &programs);
// False when the section is not a valid PMT section.
bool ParsePmtSection(const uint8_t *section, size_t length, PmtTable &table);

} // namespace tavello::filters

#endif
