// Which sections of which version of a table have been seen, so that a
// repeated section is not parsed again and a complete table is recognised.
#ifndef TAVELLO_SI_PSISI_SECTION_STATE_H
#define TAVELLO_SI_PSISI_SECTION_STATE_H

#include <cstdint>

namespace tavello::psisi {

constexpr uint8_t kNoVersion = 0xFF;

struct SectionState {
    uint16_t tableId;
    uint8_t version; // kNoVersion: the next section starts the table anew
    uint8_t lastSectionNumber;
    uint8_t received[32]; // section n is bit n % 8 of byte n / 8
};

// A section of another version forgets every section seen.
void takeVersion(SectionState &state, uint8_t version);
void setLastSectionNumber(SectionState &state, uint8_t last);
// True when the section was seen before; otherwise marks it.
bool isRepeatedSection(SectionState &state, uint8_t sectionNumber);
// Every section from 0 to the last section number has been seen.
bool hasAllSections(const SectionState &state);

} // namespace tavello::psisi

#endif
