// The program map table: the stream types its entries name and the decoding
// of one PMT section into a plain record. Each reader of the PMT applies its
// own rules on top of the record: which sections it takes, what it makes of
// a loop whose length runs past the section, what each stream type means
// to it.
#ifndef TAVELLO_MPEGTS_PMT_H
#define TAVELLO_MPEGTS_PMT_H

#include "mpegts/byte_span.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace tavello::mpegts {

// stream_type values of the PMT's stream loop: ISO/IEC 13818-1 clause 2.4.4.9.
enum StreamType : uint8_t {
    kMpeg1Video = 0x01,
    kMpeg2Video = 0x02,
    kMpeg1Audio = 0x03,
    kMpeg2Audio = 0x04,
    kPrivateData = 0x06, // PES private data: teletext, subtitles, AC-3 by descriptor
    kDsmccSections = 0x0B,
    kAdtsAac = 0x0F,
    kMpeg4Visual = 0x10,
    kLatmAac = 0x11,
    kH264Video = 0x1B,
    kMvcVideo = 0x20,
    kHevcVideo = 0x24,
    // User private types with the meaning most broadcasters give them.
    kAvsVideo = 0x42,
    kAc3Audio = 0x81,
    kDtsAudio = 0x82,
    kDiracVideo = 0xD1,
    kVc1Video = 0xEA,
};

// ISO/IEC 13818-1 clause 2.4.4.8 (program map section).
// One entry of the stream loop.
struct PmtStream {
    uint8_t streamType;
    uint16_t pid;
    // The entry as it stands in the section: its 5-byte header, then the
    // descriptors.
    ByteSpan entry;
    // The ES_info descriptors, cut at the end of the stream loop when
    // ES_info_length runs past it.
    ByteSpan descriptors;
    // Whether ES_info_length fits the stream loop; only the last entry can
    // fail to.
    bool whole;
};

struct Pmt {
    uint16_t programNumber = 0;
    uint8_t version = 0;
    bool currentNext = false;
    uint16_t pcrPid = 0;
    // Cut at the end of the section's data when program_info_length runs
    // past it; there are no streams then.
    ByteSpan programDescriptors;
    bool programInfoWhole = true;
    // Every entry whose 5-byte header fits before the CRC; fewer bytes at
    // the end are left out.
    std::vector<PmtStream> streams;

    // Whether every length of the section fits it.
    bool whole() const { return programInfoWhole && (streams.empty() || streams.back().whole); }
};

// The fixed part (table_id up to program_info_length) and the CRC.
constexpr size_t kPmtFixedBytes = 12;
constexpr size_t kPmtMinimumBytes = kPmtFixedBytes + 4;
// stream_type, elementary_PID, ES_info_length.
constexpr size_t kPmtStreamHeadBytes = 5;

// Decodes a PMT section of length bytes; nothing for one shorter than its
// section_length says or too short for the fixed part and the CRC. The
// table id, the section syntax, current_next and the CRC are not checked;
// no read passes the CRC. The record's views point into the section.
std::optional<Pmt> DecodePmt(const uint8_t *section, size_t length);

} // namespace tavello::mpegts

#endif
