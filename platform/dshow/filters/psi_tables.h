// Reading the two tables the push demultiplexer needs: the PAT (which
// programmes exist and where their PMTs are) and each PMT (which elementary
// streams make up the programme), from the sections that the receiver's own
// section reassembly puts together.
#ifndef TAVELLO_DSHOW_FILTERS_PSI_TABLES_H
#define TAVELLO_DSHOW_FILTERS_PSI_TABLES_H

#include "mpegts/assembly.h"
#include "mpegts/section.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

namespace tavello::filters {

// Puts the PSI sections of one PID together.
class SectionReader {
public:
    // Receives one whole section; valid during the call.
    using Sink = std::function<void(const uint8_t *section, size_t length)>;

    SectionReader();
    ~SectionReader();
    SectionReader(const SectionReader &) = delete;
    SectionReader &operator=(const SectionReader &) = delete;

    // Adds one 188-byte packet of the PID.
    void AddPacket(const uint8_t *packet, const Sink &sink);

private:
    mpegts::Assembly assembly_{};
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
// length field disagrees with the bytes given, whose CRC is wrong or whose
// section number is past the last.
bool ReadSectionHeader(const uint8_t *section, size_t length, mpegts::SectionHeader &header);
// Programmes of one PAT section (the network PID entry, programme 0, is left
// out); false when the section is not a valid PAT section.
bool ParsePatSection(const uint8_t *section, size_t length, mpegts::SectionHeader &header,
                     std::vector<PatProgram> &programs);
// False when the section is not a valid PMT section or one of its lengths
// runs past it.
bool ParsePmtSection(const uint8_t *section, size_t length, PmtTable &table);

} // namespace tavello::filters

#endif
