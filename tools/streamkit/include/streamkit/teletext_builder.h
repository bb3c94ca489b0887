// Builds teletext data units and PES packets as EN 300 472 carries them:
// every byte with its bits in reverse order, addresses and page headers in
// Hamming 8/4, characters with odd parity.
#ifndef TAVELLO_STREAMKIT_TELETEXT_BUILDER_H
#define TAVELLO_STREAMKIT_TELETEXT_BUILDER_H

#include "streamkit/section_builder.h"

#include <optional>
#include <string>

namespace tavello::streamkit::teletext {

// A 4-bit value as a Hamming 8/4 byte, and a 7-bit code as a character byte.
uint8_t HammingByte(uint8_t value);
uint8_t CharacterByte(uint8_t code);

struct HeaderFields {
    uint8_t magazine = 1; // 1-8
    uint8_t page = 0x00;  // tens in the high nibble, units in the low one
    bool erase = false;   // C4
    bool update = false;  // C8
    bool serial = false;  // C11: the magazines are sent one after the other
    uint8_t national = 0; // C12 C13 C14 as a number
    std::string text;     // columns 8-39, padded with spaces
    uint8_t unitId = 0x02;
};

// The header of the page with nothing else set.
HeaderFields HeaderOf(uint8_t magazine, uint8_t page);
Bytes HeaderUnit(const HeaderFields &fields);
// Row 1-31 of the magazine: codes for columns 0-39 (a char below 0x20 is a
// spacing attribute), padded with spaces.
Bytes RowUnit(uint8_t magazine, uint8_t row, const std::string &codes, uint8_t unitId = 0x02);
// Flips the parity bit of the character in the column (0-39) of a row unit,
// as a transmission error does; the other seven bits stay.
void BreakParity(Bytes &rowUnit, size_t column);

// data_identifier, then the units.
Bytes Payload(const std::vector<Bytes> &units, uint8_t dataIdentifier = 0x10);
// A PES packet of private stream 1 with the header data length EN 300 472
// fixes (or another one) and the payload.
Bytes TeletextPes(const Bytes &payload, std::optional<uint64_t> pts = std::nullopt,
                  uint8_t headerDataLength = 0x24);
inline Bytes TeletextPes(const std::vector<Bytes> &units,
                         std::optional<uint64_t> pts = std::nullopt) {
    return TeletextPes(Payload(units), pts);
}

} // namespace tavello::streamkit::teletext

#endif
