/*
 * Turns transport packets into sections, and sections into programme and stream lists.
 * SectionReader keeps the partial section between packets and hands finished ones to its sink; the
 * two parsers each take a whole section, run the common header check first and then read their own
 * entries. The output lists are replaced only once those checks have passed, so a rejected section
 * leaves the previous list alone.
 */
#include "psi_tables.h"

#include "mpegts/descriptors.h"
#include "mpegts/pmt.h"

namespace tavello::filters {
namespace {

using mpegts::kCrcBytes;
using mpegts::kLongHeaderBytes;

constexpr size_t kPatEntrySize = 4;

// The first AC-3 or E-AC-3 descriptor tag in a descriptor loop, or 0. A
// descriptor that runs past the loop ends the search.
uint8_t FindDolbyDescriptor(mpegts::ByteSpan loop) {
    uint8_t found = 0;
    mpegts::forEachDescriptor(loop, [&found](uint8_t tag, mpegts::ByteSpan) {
        if (tag == mpegts::kAc3Descriptor || tag == mpegts::kEnhancedAc3Descriptor) {
            found = tag;
        }
        return found == 0;
    });
    return found;
}

} // namespace

SectionReader::SectionReader() {
    mpegts::ResetAssembly(assembly_);
}

SectionReader::~SectionReader() {
    mpegts::DiscardBuffer(assembly_);
}

void SectionReader::AddPacket(const uint8_t *packet, const Sink &sink) {
    mpegts::CompletedData done;
    mpegts::Filter_SectionCopyData(assembly_, packet, done);
    // One packet can end a section and hold further short ones, so several may complete at once.
    for (uint32_t i = 0; i < done.count; ++i) {
        sink(done.units[i].data, done.units[i].length);
    }
}

bool ReadSectionHeader(const uint8_t *section, size_t length, mpegts::SectionHeader &header) {
    if (length < kLongHeaderBytes + kCrcBytes) {
        return false;
    }
    header = mpegts::ReadSectionHeader(section);
    if (!header.longForm || mpegts::SectionSize(section) != length || !header.currentNext) {
        return false;
    }
    // The CRC runs over the section including its stored CRC, which leaves zero when the bytes are
    // intact.
    if (Demux_Crc32(section, static_cast<uint32_t>(length)) != 0) {
        return false;
    }
    return header.number <= header.lastNumber;
}

bool ParsePatSection(const uint8_t *section, size_t length, mpegts::SectionHeader &header,
                     std::vector<PatProgram> &programs) {
    // The header is filled in even when the table id is wrong, so it counts only after a true
    // result.
    if (!ReadSectionHeader(section, length, header) || header.tableId != mpegts::kPatTableId) {
        return false;
    }
    programs.clear();
    // Between the long header and the CRC lies a row of 4-byte entries. The entry 00 01 E1 00
    // gives programme 1 with PMT PID 0x0100, as the top three bits are not part of the PID.
    const mpegts::ByteSpan entries =
        mpegts::ByteSpan{section, length - kCrcBytes}.from(kLongHeaderBytes);
    mpegts::forEachItem(entries, kPatEntrySize, [&programs](mpegts::ByteSpan entry) {
        const uint16_t number = entry.u16(0);
        if (number != 0) {
            programs.push_back({number, entry.pid13(2)});
        }
    });
    return true;
}

bool ParsePmtSection(const uint8_t *section, size_t length, PmtTable &table) {
    mpegts::SectionHeader header;
    if (!ReadSectionHeader(section, length, header) || header.tableId != mpegts::kPmtTableId) {
        return false;
    }
    const std::optional<mpegts::Pmt> pmt = mpegts::DecodePmt(section, length);
    // Refused before the table is touched, so a partial stream list never replaces a full one.
    if (!pmt || !pmt->whole()) {
        return false;
    }
    table.programNumber = pmt->programNumber;
    table.version = pmt->version;
    table.streams.clear();
    for (const mpegts::PmtStream &stream : pmt->streams) {
        table.streams.push_back(
            {stream.pid, stream.streamType, FindDolbyDescriptor(stream.descriptors)});
    }
    return true;
}

} // namespace tavello::filters
