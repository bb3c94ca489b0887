// Where things are in an encoded stream: which packets carry the services'
// pictures and sound (the others are free for tables and captions), the
// PTS of each audio PES and which PID carries a programme's PCR. Packet n
// of the stream goes out n / kPacketsPerSecond seconds into the loop.
#ifndef TAVELLO_TOOLS_DEMO_MUX_STREAM_TIMELINE_H
#define TAVELLO_TOOLS_DEMO_MUX_STREAM_TIMELINE_H

#include "streamkit/ts_packetiser.h"

#include <set>

namespace tavello::demomux {

using streamkit::Bytes;
using streamkit::TsPacket;
using streamkit::TsPackets;

// The packet that goes out ms milliseconds into the loop.
size_t PacketAtMs(uint64_t ms);

struct AudioPes {
    size_t packet; // where it starts
    uint64_t pts;
};

// The PTS of the last PES that starts at or before the packet (the first
// PES when none does); 0 when there is none.
uint64_t PtsAt(const std::vector<AudioPes> &pes, size_t packet);

class StreamTimeline {
public:
    StreamTimeline(const TsPackets &packets, std::set<uint16_t> encodedPids);

    size_t Packets() const { return packets_.size(); }
    // Whether the packet carries none of the encoded streams.
    bool IsFree(size_t packet) const;
    // The PES of the PID that carry a PTS, in stream order.
    std::vector<AudioPes> PesOf(uint16_t pid) const;
    // The first of the PIDs that carries a PCR; the first PID when none does.
    uint16_t PcrPid(const std::vector<uint16_t> &pids) const;

private:
    const TsPackets &packets_;
    std::set<uint16_t> encodedPids_;
};

} // namespace tavello::demomux

#endif
