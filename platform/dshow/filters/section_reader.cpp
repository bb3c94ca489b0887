/*
 * Feeds packets to the section reassembly and passes the sections a packet completes, which may be
 * none or several, to the caller's sink before returning.
 */
#include "section_reader.h"

namespace tavello::filters {

SectionReader::SectionReader() {
    demux::ResetAssembly(assembly_, demux::FilterKind::Section);
}

SectionReader::~SectionReader() {
    demux::DiscardBuffer(assembly_);
}

void SectionReader::AddPacket(const uint8_t *packet, const Sink &sink) {
    demux::CompletedData done;
    demux::Filter_SectionCopyData(assembly_, packet, done);
    for (uint32_t i = 0; i < done.count; ++i) {
        sink(done.units[i].data, done.units[i].length);
    }
}

} // namespace tavello::filters
