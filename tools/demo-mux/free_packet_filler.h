// Puts the tables and captions into an encoded stream: into the packets
// that carry none of the encoded streams (the encoder's own tables and its
// null packets), each insertion not before its packet, in the order they
// fall due; free packets left over become null packets.
#ifndef TAVELLO_TOOLS_DEMO_MUX_FREE_PACKET_FILLER_H
#define TAVELLO_TOOLS_DEMO_MUX_FREE_PACKET_FILLER_H

#include "insertion.h"
#include "stream_timeline.h"

#include <string>

namespace tavello::demomux {

// Empty, with the reason in *error, when the free packets of the loop do
// not take every insertion.
TsPackets FillFreePackets(const TsPackets &encoded, const StreamTimeline &timeline,
                          std::vector<Insertion> insertions, std::string *error);

} // namespace tavello::demomux

#endif
