// Carries a subtitle PES stream in a transport stream next to an audio PID
// whose PES time stamps run over the subtitles' times, as a service with
// subtitles and audio delivers them.
#ifndef TAVELLO_STREAMKIT_SUBTITLE_MUX_H
#define TAVELLO_STREAMKIT_SUBTITLE_MUX_H

#include "streamkit/ts_packetiser.h"

#include <optional>
#include <vector>

namespace tavello::streamkit {

// The PES packets of a file of concatenated packets, each cut at its own
// length. Bytes after a packet that begin no other packet (captures that kept
// the rest of a unit's transport payload) stay with it, as they travelled.
std::vector<Bytes> SplitPesFile(const Bytes &file);

// The PTS of a PES packet; none when it carries none.
std::optional<uint64_t> PesPts(const Bytes &pes);

struct AudioClock {
    uint16_t pid = 0x0101;
    uint64_t stepTicks = 45000; // one audio PES every half second (90 kHz)
    uint64_t leadTicks = 90000; // audio before the first subtitle
    uint64_t tailTicks = 90000; // and after the last
};

// The subtitle packets on subtitlePid and audio PES (stream 0xC0) on the
// clock's PID in PTS order: each subtitle packet goes just before the first
// audio packet whose PTS is not below its own; packets without a PTS keep
// their place after the one before.
TsPackets MuxWithAudioClock(const std::vector<Bytes> &subtitles, uint16_t subtitlePid,
                            const AudioClock &clock);

} // namespace tavello::streamkit

#endif
