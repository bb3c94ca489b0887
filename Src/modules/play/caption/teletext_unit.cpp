// Hamming 8/4, character codes and the address and header of a unit.
#include "teletext_unit.h"

#include <array>

namespace tavello::caption::teletext {
namespace {

constexpr uint32_t kHeaderCodedBytes = 6; // page units, tens and the subcode
constexpr uint32_t kEraseByte = 3;
constexpr uint32_t kUpdateByte = 6;
constexpr uint32_t kNationalByte = 7; // C11-C14

constexpr uint8_t Bit(uint32_t value, uint32_t bit) {
    return static_cast<uint8_t>(value >> bit & 1);
}

// The Hamming 8/4 code word of a 4-bit value in the teletext standard's bit
// order (bit 0 sent first): P1 D1 P2 D2 P3 D3 P4 D4, each protection bit
// making its group odd.
constexpr uint8_t CodeWord(uint8_t value) {
    uint8_t d1 = Bit(value, 0), d2 = Bit(value, 1), d3 = Bit(value, 2), d4 = Bit(value, 3);
    uint8_t p1 = 1 ^ d1 ^ d3 ^ d4;
    uint8_t p2 = 1 ^ d1 ^ d2 ^ d4;
    uint8_t p3 = 1 ^ d1 ^ d2 ^ d3;
    uint8_t p4 = 1 ^ p1 ^ d1 ^ p2 ^ d2 ^ p3 ^ d3 ^ d4;
    return static_cast<uint8_t>(p1 | d1 << 1 | p2 << 2 | d2 << 3 | p3 << 4 | d3 << 5 | p4 << 6 |
                                d4 << 7);
}

constexpr uint8_t Reverse(uint8_t byte) {
    uint8_t reversed = 0;
    for (uint32_t bit = 0; bit < 8; ++bit) {
        reversed = static_cast<uint8_t>(reversed | Bit(byte, bit) << (7 - bit));
    }
    return reversed;
}

constexpr uint32_t BitsSet(uint32_t value) {
    uint32_t count = 0;
    for (; value != 0; value &= value - 1) {
        ++count;
    }
    return count;
}

// Indexed by the byte as it stands in a unit: its reversed form is a code
// word with at most one bit wrong, or it cannot be decoded.
constexpr std::array<uint8_t, 256> MakeHammingTable() {
    std::array<uint8_t, 256> table{};
    for (uint32_t byte = 0; byte < 256; ++byte) {
        uint8_t received = Reverse(static_cast<uint8_t>(byte));
        table[byte] = kHammingError;
        for (uint8_t value = 0; value < 16; ++value) {
            if (BitsSet(static_cast<uint32_t>(received ^ CodeWord(value))) <= 1) {
                table[byte] = value;
            }
        }
    }
    return table;
}

constexpr std::array<uint8_t, 256> kHamming = MakeHammingTable();

} // namespace

uint8_t Hamming84(uint8_t byte) {
    return kHamming[byte];
}

uint8_t ReverseBits(uint8_t byte) {
    return Reverse(byte);
}

uint8_t CharacterCode(uint8_t byte) {
    if (BitsSet(byte) % 2 == 0) {
        return kParityErrorCode; // odd parity failed: the character is lost
    }
    return Reverse(byte) & 0x7F;
}

bool IsTeletextUnit(const uint8_t *unit) {
    return unit[0] == kPageUnit || unit[0] == kSubtitleUnit;
}

bool HoldsRow(const uint8_t *unit) {
    return IsTeletextUnit(unit) && unit[1] == kUnitLength;
}

bool DecodeAddress(const uint8_t *unit, UnitAddress *address) {
    uint8_t low = Hamming84(unit[kAddressOffset]);
    uint8_t high = Hamming84(unit[kAddressOffset + 1]);
    if (low == kHammingError || high == kHammingError) {
        return false;
    }
    uint8_t magazine = low & 0x07;
    address->magazine = magazine == 0 ? 8 : magazine;
    address->packet = static_cast<uint8_t>(low >> 3 | high << 1);
    return true;
}

bool DecodeHeader(const uint8_t *unit, PageHeader *header) {
    const uint8_t *data = UnitData(unit);
    for (uint32_t i = 0; i < kHeaderCodedBytes; ++i) {
        if (Hamming84(data[i]) == kHammingError) {
            return false;
        }
    }
    header->units = Hamming84(data[0]);
    header->tens = Hamming84(data[1]);
    // The control bits are read from the bytes as they stand.
    header->erasePage = Bit(data[kEraseByte], 0) != 0;
    header->updatePage = Bit(data[kUpdateByte], 4) != 0;
    uint8_t controls = data[kNationalByte];
    header->serial = Bit(controls, 6) != 0;
    header->national =
        static_cast<uint8_t>(Bit(controls, 4) << 2 | Bit(controls, 2) << 1 | Bit(controls, 0));
    return true;
}

} // namespace tavello::caption::teletext
