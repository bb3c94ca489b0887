// What the capture converter reads from the packets it cuts: the pages a
// DVB subtitle stream carries and the first teletext page sent, so that an
// input asks the decoder for a page that is really there.
#ifndef TAVELLO_FUZZ_CAPTURE_PAGES_H
#define TAVELLO_FUZZ_CAPTURE_PAGES_H

#include "capture_packets.h"

#include <cstddef>

namespace tavello::fuzz {

struct SubtitlePages {
    uint16_t composition;
    uint16_t ancillary; // the composition page when there is no other
};

// From the first page composition segment and the first segment of another
// page; page 1 when the packets have no page composition.
SubtitlePages SubtitlePagesOf(const std::vector<Packet> &packets);

// The first page header with a decimal page number in packets [first,
// last), as 100-899; 0 when there is none.
uint16_t FirstTeletextPage(const std::vector<Packet> &packets, size_t first, size_t last);

} // namespace tavello::fuzz

#endif
