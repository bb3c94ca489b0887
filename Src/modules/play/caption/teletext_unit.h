// EBU teletext data units as EN 300 472 carries them in PES packets, and
// the decoding of their packet address and page header (EN 300 706). Every
// byte of a unit carries its bits in the reverse order of the teletext
// standard's numbering; the functions here take the bytes as they stand.
#ifndef TAVELLO_PLAY_CAPTION_TELETEXT_UNIT_H
#define TAVELLO_PLAY_CAPTION_TELETEXT_UNIT_H

#include <stdint.h>

namespace tavello::caption::teletext {

constexpr uint32_t kUnitSize = 46;
constexpr uint8_t kUnitLength = 44;
constexpr uint8_t kPageUnit = 0x02;     // EBU teletext non-subtitle data
constexpr uint8_t kSubtitleUnit = 0x03; // EBU teletext subtitle data
constexpr uint32_t kAddressOffset = 4;
constexpr uint32_t kDataOffset = 6; // the 40 data bytes: column 0 on
constexpr uint32_t kColumns = 40;
constexpr uint8_t kHammingError = 255;

// Highest packet number that belongs to the displayable page (rows 1-23
// below the header); the packets above it carry links and enhancements.
constexpr uint8_t kLastDisplayRow = 23;
constexpr uint8_t kHeaderRow = 0;

// The packet address: EN 300 706 clause 7.1 (elements of a teletext packet).
struct UnitAddress {
    uint8_t magazine; // 1-8
    uint8_t packet;   // 0-31
};

// The page header, packet X/0: EN 300 706 clause 9.3.1; the control bits
// C4-C14 in clause 9.3.1.3.
struct PageHeader {
    uint8_t units;
    uint8_t tens;
    bool erasePage;   // C4
    bool updatePage;  // C8
    bool serial;      // C11: a header ends the page before it in any magazine
    uint8_t national; // C12 C13 C14 as a number, 0-7
};

// The 4-bit value of a Hamming 8/4 byte (EN 300 706 clause 8.2) as it stands
// in a unit, a single bit error corrected; kHammingError when it cannot be
// decoded.
uint8_t Hamming84(uint8_t byte);
// What a data byte whose odd parity fails shows: a space.
constexpr uint8_t kParityErrorCode = 0x20;
// The 7-bit character code of a data byte: bit order reversed, parity bit
// (EN 300 706 clause 8.1) checked and dropped; kParityErrorCode when the
// parity fails.
uint8_t CharacterCode(uint8_t byte);
uint8_t ReverseBits(uint8_t byte);

// True for units of EBU teletext (page or subtitle data).
bool IsTeletextUnit(const uint8_t *unit);
// True for a slot or unit that holds a teletext row of the proper length.
bool HoldsRow(const uint8_t *unit);
// False when either address byte cannot be decoded.
bool DecodeAddress(const uint8_t *unit, UnitAddress *address);
// False when the page number or subcode bytes cannot be decoded.
bool DecodeHeader(const uint8_t *unit, PageHeader *header);

inline const uint8_t *UnitData(const uint8_t *unit) {
    return unit + kDataOffset;
}

} // namespace tavello::caption::teletext

#endif
