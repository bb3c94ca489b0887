#include "psi_tables.h"

#include "es_kind.h"

#include "runtime/sm_bytes.h"
#include "stick/link/demux_crc32.h"

namespace tavello::filters {
namespace {

constexpr size_t kLongHeader = 8;
constexpr size_t kCrcSize = 4;
constexpr size_t kPatEntrySize = 4;
constexpr size_t kPmtFixedPart = 4; // PCR PID and program_info_length
constexpr size_t kEsHeader = 5;
constexpr size_t kDescriptorHeader = 2;

uint16_t Read13(const uint8_t *bytes) {
    return SM_ReadU16BE(bytes) & 0x1FFF;
}

uint16_t Read12(const uint8_t *bytes) {
    return SM_ReadU16BE(bytes) & 0x0FFF;
}

// The first AC-3 or E-AC-3 descriptor tag in a descriptor loop, or 0. A
// descriptor that runs past the loop ends the search.
uint8_t FindDolbyDescriptor(const uint8_t *loop, size_t length) {
    size_t offset = 0;
    while (offset + kDescriptorHeader <= length) {
        uint8_t tag = loop[offset];
        size_t size = kDescriptorHeader + loop[offset + 1];
        if (offset + size > length) {
            break;
        }
        if (tag == kAc3DescriptorTag || tag == kEnhancedAc3DescriptorTag) {
            return tag;
        }
        offset += size;
    }
    return 0;
}

} // namespace

bool ReadSectionHeader(const uint8_t *section, size_t length, SectionHeader &header) {
    if (length < kLongHeader + kCrcSize || (section[1] & 0x80) == 0) {
        return false;
    }
    if (Read12(section + 1) + 3u != length || (section[5] & 0x01) == 0) {
        return false;
    }
    if (Demux_Crc32(section, static_cast<uint32_t>(length)) != 0) {
        return false;
    }
    header.tableId = section[0];
    header.tableIdExtension = SM_ReadU16BE(section + 3);
    header.version = (section[5] >> 1) & 0x1F;
    header.sectionNumber = section[6];
    header.lastSectionNumber = section[7];
    return header.sectionNumber <= header.lastSectionNumber;
}

bool ParsePatSection(const uint8_t *section, size_t length, SectionHeader &header,
                     std::vector<PatProgram> &programs) {
    if (!ReadSectionHeader(section, length, header) || header.tableId != kPatTableId) {
        return false;
    }
    programs.clear();
    size_t end = length - kCrcSize;
    for (size_t offset = kLongHeader; offset + kPatEntrySize <= end; offset += kPatEntrySize) {
        uint16_t number = SM_ReadU16BE(section + offset);
        if (number != 0) {
            programs.push_back({number, Read13(section + offset + 2)});
        }
    }
    return true;
}

bool ParsePmtSection(const uint8_t *section, size_t length, PmtTable &table) {
    SectionHeader header;
    if (!ReadSectionHeader(section, length, header) || header.tableId != kPmtTableId) {
        return false;
    }
    size_t end = length - kCrcSize;
    if (kLongHeader + kPmtFixedPart > end) {
        return false;
    }
    size_t offset = kLongHeader + kPmtFixedPart + Read12(section + kLongHeader + 2);
    table.programNumber = header.tableIdExtension;
    table.version = header.version;
    table.streams.clear();
    while (offset + kEsHeader <= end) {
        const uint8_t *es = section + offset;
        size_t infoLength = Read12(es + 3);
        if (offset + kEsHeader + infoLength > end) {
            return false;
        }
        table.streams.push_back(
            {Read13(es + 1), es[0], FindDolbyDescriptor(es + kEsHeader, infoLength)});
        offset += kEsHeader + infoLength;
    }
    return offset <= end;
}

} // namespace tavello::filters
