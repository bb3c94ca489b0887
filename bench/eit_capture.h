// The EIT sections of a captured transport stream, whole and with a valid
// CRC, in the order the demultiplexer delivers them.
#ifndef TAVELLO_BENCH_EIT_CAPTURE_H
#define TAVELLO_BENCH_EIT_CAPTURE_H

#include <cstdint>
#include <string>
#include <vector>

namespace tavello::bench {

struct CapturedSection {
    size_t packetIndex;
    std::vector<uint8_t> bytes;
};

// Every section with a valid CRC on the PID, in capture order.
std::vector<CapturedSection> readSections(const std::string &path, uint16_t pid);

} // namespace tavello::bench

#endif
