/*
 * Keeps a 256-bit map of the sections seen in one table version: takeVersion clears it on a
 * change, isRepeatedSection tests and marks, and hasAllSections checks it up to the last section
 * number.
 */
#include "psisi_section_state.h"

#include <cstring>

namespace tavello::psisi {

namespace {

bool hasSection(const SectionState &state, uint8_t number) {
    // Section 10 is bit 2 of byte 1.
    return (state.received[number / 8] & (1u << (number % 8))) != 0;
}

} // namespace

void takeVersion(SectionState &state, uint8_t version) {
    if (state.version != version) {
        state.version = version;
        std::memset(state.received, 0, sizeof(state.received));
    }
}

void setLastSectionNumber(SectionState &state, uint8_t last) {
    state.lastSectionNumber = last;
}

bool isRepeatedSection(SectionState &state, uint8_t sectionNumber) {
    if (hasSection(state, sectionNumber)) {
        return true;
    }
    state.received[sectionNumber / 8] |= static_cast<uint8_t>(1u << (sectionNumber % 8));
    return false;
}

bool hasAllSections(const SectionState &state) {
    // The counter is wider than 8 bits because a uint8_t would wrap and never pass a last number
    // of 255.
    for (uint32_t number = 0; number <= state.lastSectionNumber; ++number) {
        if (!hasSection(state, static_cast<uint8_t>(number))) {
            return false;
        }
    }
    return true;
}

} // namespace tavello::psisi
