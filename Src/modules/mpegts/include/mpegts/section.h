// PSI/SI sections: their PIDs and table ids, the header every section
// starts with, and the MPEG-2 systems CRC-32 that ends a long-form one.
#ifndef TAVELLO_MPEGTS_SECTION_H
#define TAVELLO_MPEGTS_SECTION_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

// ISO/IEC 13818-1 Annex A (CRC decoder model). Polynomial 0x04C11DB7, most
// significant bit first, initial value 0xFFFFFFFF, no final inversion. A
// section with a valid CRC gives 0.
uint32_t Demux_Crc32(const uint8_t *data, uint32_t length);

#ifdef __cplusplus
}

namespace tavello::mpegts {

// ISO/IEC 13818-1 clause 2.4.4 (program specific information).
constexpr uint16_t kPatPid = 0x0000;
constexpr uint8_t kPatTableId = 0x00;
constexpr uint8_t kPmtTableId = 0x02;

// table_id and the two bytes of section_length.
constexpr size_t kSectionHeadBytes = 3;
// The long form goes on up to last_section_number.
constexpr size_t kLongHeaderBytes = 8;
constexpr size_t kCrcBytes = 4;
// The largest section a table may use (private sections; PSI stops at 1024).
constexpr size_t kMaxSectionBytes = 4096;

// The 12-bit section_length of bytes 1-2.
inline uint16_t SectionLength(const uint8_t *section) {
    return static_cast<uint16_t>(((section[1] & 0x0F) << 8) | section[2]);
}
// The whole section: section_length + 3.
inline size_t SectionSize(const uint8_t *section) {
    return size_t{SectionLength(section)} + kSectionHeadBytes;
}

// The fields of the header; those after section_length mean something only
// in the long form (section_syntax_indicator 1). ISO/IEC 13818-1 clause
// 2.4.4.10 (section syntax).
struct SectionHeader {
    uint8_t tableId;
    bool longForm;
    uint16_t sectionLength;
    uint16_t extension; // table_id_extension
    uint8_t version;
    bool currentNext;
    uint8_t number;
    uint8_t lastNumber;
};

// Reads the header of a section of at least kLongHeaderBytes bytes.
SectionHeader ReadSectionHeader(const uint8_t *section);

} // namespace tavello::mpegts

#endif

#endif
