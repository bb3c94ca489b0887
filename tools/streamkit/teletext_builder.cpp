/*
 * Encodes teletext rows and page headers into 46-byte data units and wraps them in PES packets.
 * UnitStart writes the part common to all units, AppendText fills the remaining columns, and
 * Payload strings the units together for TeletextPes. Values are coded in normal bit order and
 * reversed as the last step, so code that touches a finished unit sees mirrored bytes.
 */
#include "streamkit/teletext_builder.h"

namespace tavello::streamkit::teletext {
namespace {

// The Hamming 8/4 code words of the teletext standard, bit 0 sent first.
constexpr uint8_t kCodeWords[16] = {0x15, 0x02, 0x49, 0x5E, 0x64, 0x73, 0x38, 0x2F,
                                    0xD0, 0xC7, 0x8C, 0x9B, 0xA1, 0xB6, 0xFD, 0xEA};
constexpr size_t kColumns = 40;
constexpr size_t kTextStart = 6; // unit id, length, field, framing, address
constexpr uint8_t kFramingCode = 0x27;
constexpr uint8_t kFieldAndLine = 0x00;

// Mirrors the byte: the framing code 0x27 becomes 0xE4.
uint8_t Reversed(uint8_t byte) {
    uint8_t out = 0;
    for (int bit = 0; bit < 8; ++bit) {
        out = static_cast<uint8_t>(out | ((byte >> bit) & 1) << (7 - bit));
    }
    return out;
}

// The address is three magazine bits and five row bits, split over two Hamming bytes. Magazine 8
// is sent as 0, so magazine 8 row 23 gives the values 8 and 11. The length 44 counts field,
// framing, two address bytes and 40 more.
Bytes UnitStart(uint8_t unitId, uint8_t magazine, uint8_t row) {
    uint8_t low = static_cast<uint8_t>((magazine & 0x07) | (row & 1) << 3);
    uint8_t high = static_cast<uint8_t>(row >> 1);
    return Bytes{unitId,           44, kFieldAndLine, Reversed(kFramingCode), HammingByte(low),
                 HammingByte(high)};
}

// Cuts longer text and pads shorter text, so each unit keeps its fixed size.
void AppendText(Bytes &unit, const std::string &codes, size_t columns) {
    for (size_t i = 0; i < columns; ++i) {
        unit.push_back(CharacterByte(i < codes.size() ? static_cast<uint8_t>(codes[i]) : ' '));
    }
}

} // namespace

uint8_t HammingByte(uint8_t value) {
    return Reversed(kCodeWords[value & 0x0F]);
}

uint8_t CharacterByte(uint8_t code) {
    code &= 0x7F;
    int ones = 0;
    for (int bit = 0; bit < 7; ++bit) {
        ones += (code >> bit) & 1;
    }
    // Sets bit 7 when the count of ones is even, making it odd. 'A' (0x41) has two ones, becomes
    // 0xC1 and goes out as 0x83.
    return Reversed(static_cast<uint8_t>(ones % 2 == 0 ? code | 0x80 : code));
}

HeaderFields HeaderOf(uint8_t magazine, uint8_t page) {
    HeaderFields fields;
    fields.magazine = magazine;
    fields.page = page;
    return fields;
}

Bytes HeaderUnit(const HeaderFields &fields) {
    Bytes unit = UnitStart(fields.unitId, fields.magazine, 0);
    // C4 shares its byte with three subcode bits and C8 is the second of C7 to C10, hence the
    // different masks.
    uint8_t c4 = fields.erase ? 0x08 : 0;
    uint8_t c8 = fields.update ? 0x02 : 0;
    // C11, C12, C13 and C14 are the four bits of the last control byte.
    uint8_t lastControls =
        static_cast<uint8_t>((fields.serial ? 1 : 0) | (fields.national >> 2 & 1) << 1 |
                             (fields.national >> 1 & 1) << 2 | (fields.national & 1) << 3);
    // Page units go before tens, and the subcode stays 0. In the last byte, national option 1 sets
    // C14 and gives 8, or 9 with serial set.
    for (uint8_t value :
         {static_cast<uint8_t>(fields.page & 0x0F), static_cast<uint8_t>(fields.page >> 4),
          uint8_t{0}, c4, uint8_t{0}, uint8_t{0}, c8, lastControls}) {
        unit.push_back(HammingByte(value));
    }
    // The eight control bytes took columns 0-7, which leaves 32 for text.
    AppendText(unit, fields.text, kColumns - 8);
    return unit;
}

Bytes RowUnit(uint8_t magazine, uint8_t row, const std::string &codes, uint8_t unitId) {
    Bytes unit = UnitStart(unitId, magazine, row);
    AppendText(unit, codes, kColumns);
    return unit;
}

void BreakParity(Bytes &rowUnit, size_t column) {
    // Bytes go out bit 0 first, so the parity bit (sent last) is bit 0 of
    // the byte as it stands in the unit.
    rowUnit.at(kTextStart + column) ^= 0x01;
}

Bytes Payload(const std::vector<Bytes> &units, uint8_t dataIdentifier) {
    Bytes payload{dataIdentifier};
    for (const Bytes &unit : units) {
        payload.insert(payload.end(), unit.begin(), unit.end());
    }
    return payload;
}

Bytes TeletextPes(const Bytes &payload, std::optional<uint64_t> pts, uint8_t headerDataLength) {
    Bytes pes{0x00, 0x00, 0x01, 0xBD, 0x00, 0x00, 0x80, 0x00, headerDataLength};
    // Fixed before the PTS is added, because its five bytes count as header data. With the default
    // 0x24 the payload begins at byte 45; a data identifier and three units then bring the packet
    // to 184 bytes, the payload of one transport packet.
    size_t headerEnd = pes.size() + headerDataLength;
    if (pts) {
        pes[7] = 0x80;
        uint64_t value = *pts;
        pes.push_back(static_cast<uint8_t>(0x21 | (value >> 29 & 0x0E)));
        pes.push_back(static_cast<uint8_t>(value >> 22));
        // The marker overwrites PTS bit 14, which is sent as the top bit of the next byte.
        pes.push_back(static_cast<uint8_t>(value >> 14 | 1));
        pes.push_back(static_cast<uint8_t>(value >> 7));
        pes.push_back(static_cast<uint8_t>(value << 1 | 1));
    }
    // Fills the header with stuffing. With a PTS the header data length must be at least 5, or
    // this would cut the time stamp.
    pes.resize(headerEnd, 0xFF);
    pes.insert(pes.end(), payload.begin(), payload.end());
    size_t length = pes.size() - 6;
    pes[4] = static_cast<uint8_t>(length >> 8);
    pes[5] = static_cast<uint8_t>(length);
    return pes;
}

} // namespace tavello::streamkit::teletext
