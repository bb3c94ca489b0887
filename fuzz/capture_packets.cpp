/*
 * Cuts the bytes of a capture into PES packets, each a copy of its own. In a PES file the cuts
 * follow start codes and header lengths; in a transport stream they follow the unit start flag of
 * one PID, with payloads joined until the next flag. Completeness is not tested on either path, so
 * a packet can be shorter than its header says.
 */
#include "capture_packets.h"

#include "mpegts/pes.h"
#include "runtime/sm_bytes.h"

#include <fstream>
#include <iterator>

namespace tavello::fuzz {
namespace {

namespace pes = tavello::mpegts::pes;

constexpr size_t kTsPacket = 188;
constexpr uint8_t kTsSync = 0x47;
constexpr uint8_t kFirstStreamId = 0xBC; // stream ids below are no PES

bool StartsPes(const std::vector<uint8_t> &bytes, size_t at) {
    // The size test must stay first, as the start code and stream id are read only once a whole
    // fixed header is there.
    return at + pes::kFixedHeader <= bytes.size() && pes::HasStartCode(&bytes[at]) &&
           bytes[at + 3] >= kFirstStreamId;
}

size_t NextPesStart(const std::vector<uint8_t> &bytes, size_t from) {
    while (from < bytes.size() && !StartsPes(bytes, from)) {
        ++from;
    }
    return from;
}

// Offset of the payload in a transport packet; kTsPacket when it has none.
size_t PayloadOffset(const uint8_t *packet) {
    uint8_t control = packet[3] >> 4 & 0x03;
    if ((control & 0x01) == 0) {
        return kTsPacket;
    }
    size_t offset = 4;
    if ((control & 0x02) != 0) {
        // The adaptation field's length byte does not count itself: a length of 7 puts the payload
        // at 4 + 1 + 7 = 12, and 183 gives 188, so no payload.
        offset += 1 + size_t{packet[4]};
    }
    return offset < kTsPacket ? offset : kTsPacket;
}

} // namespace

std::vector<Packet> PesOfPesFile(const std::vector<uint8_t> &bytes) {
    std::vector<Packet> packets;
    size_t at = NextPesStart(bytes, 0);
    while (at < bytes.size()) {
        uint32_t length = pes::PacketLength(&bytes[at]);
        // A packet without a length runs up to the next start code.
        size_t end = length == 0 ? NextPesStart(bytes, at + pes::kFixedHeader)
                                 : at + pes::kFixedHeader + length;
        // A length that points past the end of the file is cut here, which keeps the copy below
        // within the buffer.
        end = end < bytes.size() ? end : bytes.size();
        packets.emplace_back(bytes.begin() + at, bytes.begin() + end);
        at = NextPesStart(bytes, end);
    }
    return packets;
}

std::vector<Packet> PesOfTransportStream(const std::vector<uint8_t> &bytes, uint16_t pid) {
    std::vector<Packet> packets;
    bool started = false;
    size_t at = 0;
    while (at + kTsPacket <= bytes.size()) {
        const uint8_t *packet = &bytes[at];
        if (packet[0] != kTsSync) {
            ++at;
            continue;
        }
        at += kTsPacket;
        if ((SM_ReadU16BE(packet + 1) & 0x1FFF) != pid) {
            continue;
        }
        bool unitStart = (packet[1] & 0x40) != 0;
        if (unitStart) {
            packets.emplace_back();
            started = true;
        }
        // Payload ahead of the first unit start is the tail of a packet whose beginning was not
        // captured, so it is dropped.
        if (started) {
            packets.back().insert(packets.back().end(), packet + PayloadOffset(packet),
                                  packet + kTsPacket);
        }
    }
    return packets;
}

bool ReadCapture(const std::string &path, std::vector<uint8_t> *bytes) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return false;
    }
    bytes->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

} // namespace tavello::fuzz
