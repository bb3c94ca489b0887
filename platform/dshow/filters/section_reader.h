// Puts the PSI sections of one PID together, with the receiver's own
// section reassembly.
#ifndef TAVELLO_DSHOW_FILTERS_SECTION_READER_H
#define TAVELLO_DSHOW_FILTERS_SECTION_READER_H

#include "stick/link/demux_pid_block.h"

#include <cstddef>
#include <cstdint>
#include <functional>

namespace tavello::filters {

class SectionReader {
public:
    // Receives one whole section; valid during the call.
    using Sink = std::function<void(const uint8_t *section, size_t length)>;

    SectionReader();
    ~SectionReader();
    SectionReader(const SectionReader &) = delete;
    SectionReader &operator=(const SectionReader &) = delete;

    // Adds one 188-byte packet of the PID.
    void AddPacket(const uint8_t *packet, const Sink &sink);

private:
    demux::Assembly assembly_{};
};

} // namespace tavello::filters

#endif
