// EIT sections of a captured transport stream, and a small walker that turns
// a schedule section into the guide's event chain (language, name and text
// of short and extended events, content items), as the guide's ingestion
// hands sections to the database writer.
#ifndef TAVELLO_BENCH_EIT_CAPTURE_H
#define TAVELLO_BENCH_EIT_CAPTURE_H

#include "si/epg_event_records.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace tavello::bench {

struct CapturedSection {
    size_t packetIndex;
    std::vector<uint8_t> bytes;
};

// Every section with a valid CRC on the PID, in capture order.
std::vector<CapturedSection> readSections(const std::string &path, uint16_t pid);

// A section's header with its chain of event nodes.
class EventChain {
public:
    explicit EventChain(const std::vector<uint8_t> &section);
    EPG_EitHeader_t *header() { return &header_; }
    size_t events() const { return nodes_.size(); }

private:
    EPG_EitHeader_t header_{};
    std::vector<std::unique_ptr<EPG_EventNode_t>> nodes_;
};

} // namespace tavello::bench

#endif
