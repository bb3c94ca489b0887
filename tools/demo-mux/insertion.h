// Data the demo multiplex maker puts into the free packets of an encoded
// stream: sections (one after the other, several a packet where they fit)
// or one PES packet, not sent before its packet of the loop.
#ifndef TAVELLO_TOOLS_DEMO_MUX_INSERTION_H
#define TAVELLO_TOOLS_DEMO_MUX_INSERTION_H

#include "streamkit/section_builder.h"

namespace tavello::demomux {

struct Insertion {
    size_t duePacket;
    uint16_t pid;
    std::vector<streamkit::Bytes> sections;
    streamkit::Bytes pes; // sent instead of sections when not empty
};

} // namespace tavello::demomux

#endif
