/*
 * Locates packets, PES starts and PCRs in an encoded stream by scanning its packets afresh on each
 * call, with no index kept. StreamTimeline holds only a reference to the packets, so they must
 * outlive it, while the set of encoded PIDs is its own. PesOf collects the PES starts that PtsAt
 * then searches.
 */
#include "stream_timeline.h"

#include "demo_band.h"
#include "streamkit/subtitle_mux.h"
#include "streamkit/ts_reader.h"

namespace tavello::demomux {

namespace {

constexpr uint8_t kPcrFlag = 0x10;

// An adaptation field of length zero (byte 4) has no flags byte, so byte 5 must not be read as
// one.
bool CarriesPcr(const TsPacket &packet) {
    const bool adaptation = (packet[3] & 0x20) != 0;
    return adaptation && packet[4] > 0 && (packet[5] & kPcrFlag) != 0;
}

} // namespace

size_t PacketAtMs(uint64_t ms) {
    // Multiplying first keeps the part of a second: 300 / 1000 taken first would give packet 0.
    return static_cast<size_t>(ms * kPacketsPerSecond / 1000);
}

StreamTimeline::StreamTimeline(const TsPackets &packets, std::set<uint16_t> encodedPids)
    : packets_(packets), encodedPids_(std::move(encodedPids)) {}

bool StreamTimeline::IsFree(size_t packet) const {
    return encodedPids_.count(streamkit::ReadHeader(packets_[packet]).pid) == 0;
}

std::vector<AudioPes> StreamTimeline::PesOf(uint16_t pid) const {
    std::vector<AudioPes> found;
    for (size_t i = 0; i < packets_.size(); ++i) {
        const streamkit::TsHeader header = streamkit::ReadHeader(packets_[i]);
        if (header.pid != pid || !header.unitStart ||
            header.payloadOffset >= streamkit::kTsPacketSize) {
            continue;
        }
        const Bytes start(packets_[i].begin() + header.payloadOffset, packets_[i].end());
        if (std::optional<uint64_t> pts = streamkit::PesPts(start)) {
            found.push_back({i, *pts});
        }
    }
    return found;
}

uint64_t PtsAt(const std::vector<AudioPes> &pes, size_t packet) {
    if (pes.empty()) {
        return 0;
    }
    uint64_t pts = pes.front().pts;
    for (const AudioPes &entry : pes) {
        // Relies on ascending packet numbers, the order in which PesOf returns them.
        if (entry.packet > packet) {
            break;
        }
        pts = entry.pts;
    }
    return pts;
}

uint16_t StreamTimeline::PcrPid(const std::vector<uint16_t> &pids) const {
    // The order of the packets decides, not that of the list. The list must not be empty, as the
    // fallback takes its first entry.
    for (const TsPacket &packet : packets_) {
        const uint16_t pid = streamkit::ReadHeader(packet).pid;
        for (uint16_t wanted : pids) {
            if (pid == wanted && CarriesPcr(packet)) {
                return pid;
            }
        }
    }
    return pids.front();
}

} // namespace tavello::demomux
