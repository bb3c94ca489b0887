// Reads transport-stream files and packet headers, gathers the sections
// of a PID, and checks continuity counters.
#ifndef TAVELLO_STREAMKIT_TS_READER_H
#define TAVELLO_STREAMKIT_TS_READER_H

#include "streamkit/ts_packetiser.h"

#include <map>
#include <string>

namespace tavello::streamkit {

struct TsHeader {
    bool transportError;
    bool unitStart;
    uint16_t pid;
    uint8_t scrambling;
    uint8_t adaptationControl;
    uint8_t counter;
    bool discontinuity; // from the adaptation field
    // Offset of the payload; 188 when there is none or the adaptation field
    // is damaged.
    size_t payloadOffset;
};
TsHeader ReadHeader(const uint8_t *packet);
inline TsHeader ReadHeader(const TsPacket &packet) {
    return ReadHeader(packet.data());
}

// Whole packets of the bytes; a trailing part is dropped.
TsPackets SplitPackets(const uint8_t *bytes, size_t length);
// Whole packets of the file; empty when it cannot be read.
TsPackets ReadTsFile(const std::string &path);
// The file's bytes; empty when it cannot be read.
Bytes ReadFileBytes(const std::string &path);

// Every section that starts and ends inside the packets of the PID, in
// order (repeats included).
std::vector<Bytes> SectionsOfPid(const TsPackets &packets, uint16_t pid);

// Counts continuity breaks per PID. A payload packet must carry the last
// counter + 1; one repeat of the last packet is allowed; a packet without
// payload must keep the last counter. The null PID and packets flagged
// with a discontinuity are not checked.
class ContinuityChecker {
public:
    void Feed(const uint8_t *packet);
    void Feed(const TsPacket &packet) { Feed(packet.data()); }
    void Feed(const TsPackets &packets);
    size_t Breaks() const;
    size_t Breaks(uint16_t pid) const;

private:
    struct PidState {
        uint8_t counter = 0;
        bool repeated = false;
        size_t breaks = 0;
    };
    std::map<uint16_t, PidState> pids_;
};

} // namespace tavello::streamkit

#endif
