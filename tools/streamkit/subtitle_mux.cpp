/*
 * Cuts a subtitle capture into PES packets and interleaves them with generated audio packets.
 * MuxWithAudioClock first scans all subtitle time stamps for their range, then walks the packets
 * in order while one audio clock moves forward. A single packetiser serves both PIDs, so their
 * continuity counters run through the whole output.
 */
#include "streamkit/subtitle_mux.h"

#include "streamkit/pes_builder.h"

#include <algorithm>

namespace tavello::streamkit {
namespace {

constexpr size_t kFixedHeader = 6;
constexpr uint8_t kAudioStreamId = 0xC0;
constexpr size_t kAudioPayload = 32;

bool StartsPes(const Bytes &file, size_t at) {
    return at + 4 <= file.size() && file[at] == 0 && file[at + 1] == 0 && file[at + 2] == 1 &&
           (file[at + 3] == 0xBD || file[at + 3] == 0xBE);
}

// Gives the file size when no start is left, which ends the loop in SplitPesFile.
size_t NextPesStart(const Bytes &file, size_t from) {
    for (size_t at = from; at + 4 <= file.size(); ++at) {
        if (StartsPes(file, at)) {
            return at;
        }
    }
    return file.size();
}

// Reverses the PTS layout of BuildPes, dropping the marker bits.
uint64_t ReadPts(const uint8_t *bytes) {
    return (uint64_t{bytes[0]} & 0x0E) << 29 | uint64_t{bytes[1]} << 22 |
           (uint64_t{bytes[2]} & 0xFE) << 14 | uint64_t{bytes[3]} << 7 | bytes[4] >> 1;
}

Bytes AudioPes(uint64_t pts) {
    PesSpec spec;
    spec.streamId = kAudioStreamId;
    spec.pts = pts;
    spec.payload = Bytes(kAudioPayload, 0x55);
    return BuildPes(spec);
}

} // namespace

std::vector<Bytes> SplitPesFile(const Bytes &file) {
    std::vector<Bytes> packets;
    size_t at = NextPesStart(file, 0);
    while (at + kFixedHeader <= file.size()) {
        // The minimum keeps a packet cut off by the end of the file inside it. A length field of 0
        // gives an end just after the six header bytes, and the search below then extends it to
        // the next start.
        size_t end = std::min(file.size(), at + kFixedHeader + (file[at + 4] << 8 | file[at + 5]));
        if (!StartsPes(file, end)) {
            end = NextPesStart(file, end);
        }
        packets.emplace_back(file.begin() + at, file.begin() + end);
        at = end;
    }
    return packets;
}

std::optional<uint64_t> PesPts(const Bytes &pes) {
    // Nine header bytes and five PTS bytes make 14.
    if (pes.size() < 14 || (pes[7] & 0x80) == 0) {
        return std::nullopt;
    }
    return ReadPts(pes.data() + 9);
}

TsPackets MuxWithAudioClock(const std::vector<Bytes> &subtitles, uint16_t subtitlePid,
                            const AudioClock &clock) {
    std::optional<uint64_t> first;
    uint64_t last = 0;
    for (const Bytes &pes : subtitles) {
        if (auto pts = PesPts(pes)) {
            first = first ? std::min(*first, *pts) : *pts;
            last = std::max(last, *pts);
        }
    }
    TsPacketiser ts;
    TsPackets packets;
    // Starts at 0 where the subtraction would wrap below zero. With the default clock and a single
    // subtitle at 270000, audio runs from 180000 to 360000 in steps of 45000. The step must not be
    // 0, or the loops would not end.
    uint64_t audioPts = first && *first > clock.leadTicks ? *first - clock.leadTicks : 0;
    for (const Bytes &pes : subtitles) {
        if (auto pts = PesPts(pes)) {
            for (; audioPts < *pts; audioPts += clock.stepTicks) {
                packets += ts.Pes(clock.pid, AudioPes(audioPts));
            }
        }
        packets += ts.Pes(subtitlePid, pes);
    }
    for (; audioPts <= last + clock.tailTicks; audioPts += clock.stepTicks) {
        packets += ts.Pes(clock.pid, AudioPes(audioPts));
    }
    return packets;
}

} // namespace tavello::streamkit
