/*
 * Cuts a recorded transport stream into packets, counts breaks in their continuity counters and
 * collects the sections of one PID. Both the checker and the section collector decode each packet
 * through ReadHeader. The checker keeps its state per PID from call to call, so packets must be
 * fed in stream order; the collector holds an unfinished section only within one call.
 */
#include "streamkit/ts_reader.h"

#include "mpegts/ts_packet.h"

#include <cstring>
#include <fstream>
#include <iterator>

namespace tavello::streamkit {

namespace {

constexpr uint8_t kStuffingTable = 0xFF;

// Needs three readable bytes from at on. The 12-bit length counts only what follows them: 0xB0
// 0x0D in the second and third byte gives 3 + 13 = 16.
size_t sectionSize(const Bytes &data, size_t at) {
    return 3 + ((data[at + 1] & 0x0F) << 8 | data[at + 2]);
}

// Moves every complete section at the front of pending to out.
void takeSections(Bytes &pending, std::vector<Bytes> &out) {
    size_t at = 0;
    while (pending.size() - at >= 3 && pending[at] != kStuffingTable &&
           pending.size() - at >= sectionSize(pending, at)) {
        const size_t size = sectionSize(pending, at);
        out.emplace_back(pending.begin() + at, pending.begin() + at + size);
        at += size;
    }
    // Stuffing in place of a table id fills the rest, so all of it is dropped; an incomplete
    // section stays in pending for the next packet.
    if (at < pending.size() && pending[at] == kStuffingTable) {
        at = pending.size();
    }
    pending.erase(pending.begin(), pending.begin() + at);
}

} // namespace

TsHeader ReadHeader(const uint8_t *p) {
    TsHeader header{};
    header.transportError = mpegts::TransportError(p);
    header.unitStart = mpegts::UnitStart(p);
    header.pid = mpegts::Pid(p);
    header.scrambling = mpegts::ScramblingControl(p);
    header.adaptationControl = mpegts::AdaptationControl(p);
    header.counter = mpegts::ContinuityCounter(p);
    bool adaptation = (header.adaptationControl & 0x02) != 0;
    // The flags byte p[5] exists only when the adaptation field's length, p[4], is above zero.
    header.discontinuity = adaptation && p[4] > 0 && (p[5] & 0x80) != 0;
    size_t offset = mpegts::PayloadOffset(p);
    // An offset of kTsPacketSize stands for "no payload", also when the adaptation field claims
    // the whole packet or more.
    header.payloadOffset = mpegts::HasPayload(p) && offset < kTsPacketSize ? offset : kTsPacketSize;
    return header;
}

TsPackets SplitPackets(const uint8_t *bytes, size_t length) {
    // The division drops an incomplete packet at the end. No sync byte is searched for, so bytes
    // must begin at a packet boundary.
    TsPackets packets(length / kTsPacketSize);
    for (size_t i = 0; i < packets.size(); ++i) {
        std::memcpy(packets[i].data(), bytes + i * kTsPacketSize, kTsPacketSize);
    }
    return packets;
}

Bytes ReadFileBytes(const std::string &path) {
    std::ifstream file(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

TsPackets ReadTsFile(const std::string &path) {
    Bytes bytes = ReadFileBytes(path);
    return SplitPackets(bytes.data(), bytes.size());
}

void ContinuityChecker::Feed(const uint8_t *packet) {
    TsHeader header = ReadHeader(packet);
    if (header.pid == 0x1FFF) {
        return;
    }
    auto found = pids_.find(header.pid);
    // The first packet of a PID, or an announced discontinuity, sets a new starting counter
    // without counting a break; earlier breaks stay counted.
    if (found == pids_.end() || header.discontinuity) {
        PidState &state = pids_[header.pid];
        state.counter = header.counter;
        state.repeated = false;
        return;
    }
    PidState &state = found->second;
    bool payload = (header.adaptationControl & 0x01) != 0;
    bool same = header.counter == state.counter;
    bool next = header.counter == ((state.counter + 1) & 0x0F);
    // The counter advances only with payload, so a packet without one must repeat the last value.
    if (!payload) {
        state.breaks += same ? 0 : 1;
    } else if (same && !state.repeated) {
        // One repeat of a payload packet is allowed: 5, 5, 6 has no break, while the third packet
        // of 5, 5, 5 counts as one.
        state.repeated = true;
    } else {
        state.breaks += next ? 0 : 1;
        state.repeated = false;
    }
    state.counter = header.counter;
}

void ContinuityChecker::Feed(const TsPackets &packets) {
    for (const TsPacket &packet : packets) {
        Feed(packet);
    }
}

size_t ContinuityChecker::Breaks() const {
    size_t total = 0;
    for (const auto &entry : pids_) {
        total += entry.second.breaks;
    }
    return total;
}

size_t ContinuityChecker::Breaks(uint16_t pid) const {
    auto found = pids_.find(pid);
    return found == pids_.end() ? 0 : found->second.breaks;
}

std::vector<Bytes> SectionsOfPid(const TsPackets &packets, uint16_t pid) {
    std::vector<Bytes> sections;
    Bytes pending;
    bool started = false;
    for (const TsPacket &packet : packets) {
        const TsHeader header = ReadHeader(packet);
        if (header.pid != pid || header.payloadOffset >= kTsPacketSize) {
            continue;
        }
        const uint8_t *payload = packet.data() + header.payloadOffset;
        const size_t size = kTsPacketSize - header.payloadOffset;
        if (header.unitStart) {
            const size_t pointer = payload[0];
            if (started && 1 + pointer <= size) {
                // The pointer byte tells how many bytes still belong to the previous section: with
                // pointer 10, payload bytes 1 to 10 complete it and a new section starts at byte
                // 11.
                pending.insert(pending.end(), payload + 1, payload + 1 + pointer);
                takeSections(pending, sections);
            }
            // What is still incomplete here can never be finished, and keeping it would misalign
            // the new section.
            pending.clear();
            if (1 + pointer < size) {
                pending.assign(payload + 1 + pointer, payload + size);
            }
            started = true;
        } else if (started) {
            pending.insert(pending.end(), payload, payload + size);
        }
        takeSections(pending, sections);
    }
    return sections;
}

} // namespace tavello::streamkit
