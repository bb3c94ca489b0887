/*
 * Turns sections and PES packets into 188-byte transport packets and offers helpers that alter
 * finished ones. Every packet starts from Header, which fills it with stuffing before data is
 * copied in. TsPacketiser keeps one counter per PID across calls, so a continuous stream needs the
 * same object throughout. The counter moves once per payload packet, whichever method makes it.
 */
#include "streamkit/ts_packetiser.h"

#include "mpegts/ts_packet.h"

#include <algorithm>
#include <cstring>

namespace tavello::streamkit {
namespace {

constexpr size_t kHeader = 4;
constexpr size_t kMaxPayload = kTsPacketSize - kHeader;
constexpr uint8_t kStuffingByte = 0xFF;

TsPacket Header(uint16_t pid, bool unitStart, uint8_t adaptationControl, uint8_t counter) {
    TsPacket packet;
    packet.fill(kStuffingByte);
    packet[0] = mpegts::kSyncByte;
    packet[1] = static_cast<uint8_t>((unitStart ? 0x40 : 0) | ((pid >> 8) & 0x1F));
    packet[2] = static_cast<uint8_t>(pid);
    // The scrambling bits stay 0 here; SetScrambling changes them afterwards.
    packet[3] = static_cast<uint8_t>((adaptationControl << 4) | (counter & 0x0F));
    return packet;
}

// Payload at the end of the packet, an adaptation field of stuffing before
// it when it is short.
TsPacket WithAdaptationStuffing(uint16_t pid, bool unitStart, uint8_t counter,
                                const uint8_t *payload, size_t length) {
    // A full payload leaves no room for an adaptation field, not even its length byte.
    if (length == kMaxPayload) {
        TsPacket packet = Header(pid, unitStart, 1, counter);
        std::memcpy(packet.data() + kHeader, payload, length);
        return packet;
    }
    TsPacket packet = Header(pid, unitStart, 3, counter);
    size_t adaptation = kMaxPayload - length; // length byte included
    packet[4] = static_cast<uint8_t>(adaptation - 1);
    // With 183 payload bytes the field is just a length byte of 0, and writing flags would hit the
    // payload's place. With 100 bytes the field takes 84, its length byte says 83, and the payload
    // starts at byte 88.
    if (adaptation > 1) {
        packet[5] = 0x00; // no flags; stuffing follows
    }
    std::memcpy(packet.data() + kHeader + adaptation, payload, length);
    return packet;
}

} // namespace

uint8_t TsPacketiser::TakeCounter(uint16_t pid) {
    // A PID seen for the first time gets a zero entry here, so its counter starts at 0. After 15
    // it returns to 0.
    uint8_t &counter = counters_[pid];
    uint8_t value = counter;
    counter = (counter + 1) & 0x0F;
    return value;
}

uint8_t TsPacketiser::NextCounter(uint16_t pid) const {
    auto found = counters_.find(pid);
    return found == counters_.end() ? 0 : found->second;
}

void TsPacketiser::SkipCounter(uint16_t pid, uint8_t steps) {
    // If 5 was next, one step makes it 6. Steps of 16 change nothing, as the counter has four
    // bits.
    counters_[pid] = (NextCounter(pid) + steps) & 0x0F;
}

TsPackets TsPacketiser::Sections(uint16_t pid, const std::vector<Bytes> &sections,
                                 Stuffing stuffing) {
    Bytes data;
    std::vector<size_t> starts;
    // Remembers where each section starts in the joined data, to work out the pointer fields.
    for (const Bytes &section : sections) {
        starts.push_back(data.size());
        data.insert(data.end(), section.begin(), section.end());
    }
    TsPackets packets;
    size_t position = 0;
    while (position < data.size()) {
        // A section starting within the room left after a pointer field.
        auto start = std::find_if(starts.begin(), starts.end(), [&](size_t s) {
            return s >= position && s < position + kMaxPayload - 1;
        });
        bool unitStart = start != starts.end();
        Bytes payload;
        if (unitStart) {
            // The pointer is the number of bytes still belonging to the previous section. For
            // sections of 200 and 50 bytes, the first packet has pointer 0 and 183 bytes; the
            // second has pointer 17 and the other 67.
            payload.push_back(static_cast<uint8_t>(*start - position));
        }
        size_t room = kMaxPayload - payload.size();
        // Stops at the end of the previous section, one byte short, so the new section opens the
        // next packet with pointer 0. The spare byte becomes stuffing.
        if (!unitStart && std::count(starts.begin(), starts.end(), position + room - 1) > 0) {
            --room; // a section starting in the last byte could not be signalled
        }
        size_t take = std::min(data.size() - position, room);
        payload.insert(payload.end(), data.begin() + position, data.begin() + position + take);
        position += take;
        if (stuffing == Stuffing::Bytes) {
            TsPacket packet = Header(pid, unitStart, 1, TakeCounter(pid));
            std::memcpy(packet.data() + kHeader, payload.data(), payload.size());
            packets.push_back(packet);
        } else {
            packets.push_back(Payload(pid, unitStart, payload));
        }
    }
    return packets;
}

TsPackets TsPacketiser::Pes(uint16_t pid, const Bytes &pes) {
    TsPackets packets;
    // Only the first packet has the unit start. A PES of 200 bytes gives 184 and then 16 behind a
    // 168-byte adaptation field; an empty one gives no packets.
    for (size_t position = 0; position < pes.size(); position += kMaxPayload) {
        size_t take = std::min(pes.size() - position, kMaxPayload);
        packets.push_back(WithAdaptationStuffing(pid, position == 0, TakeCounter(pid),
                                                 pes.data() + position, take));
    }
    return packets;
}

TsPacket TsPacketiser::Payload(uint16_t pid, bool unitStart, const Bytes &payload) {
    size_t length = std::min(payload.size(), kMaxPayload);
    return WithAdaptationStuffing(pid, unitStart, TakeCounter(pid), payload.data(), length);
}

// Adding 15 modulo 16 steps back by one, so a next value of 0 gives 15.
TsPacket TsPacketiser::AdaptationOnly(uint16_t pid) {
    // Without payload the counter keeps the value of the PID's last packet.
    TsPacket packet = Header(pid, false, 2, (NextCounter(pid) + 15) & 0x0F);
    // The length leaves out its own byte, so 183 fills the packet.
    packet[4] = kMaxPayload - 1;
    packet[5] = 0x00;
    return packet;
}

void SetTransportError(TsPacket &packet) {
    packet[1] |= 0x80;
}

void SetScrambling(TsPacket &packet, uint8_t bits) {
    // Replaces the top two bits and keeps the adaptation control and counter.
    packet[3] = static_cast<uint8_t>((packet[3] & 0x3F) | ((bits & 0x03) << 6));
}

void CorruptByte(TsPacket &packet, size_t offset, uint8_t xorMask) {
    // The same mask applied twice restores the byte. The offset must be below 188.
    packet[offset] ^= xorMask;
}

void Duplicate(TsPackets &packets, size_t index) {
    // Copied first, since the insertion may move the packets in memory. The index must name an
    // existing packet.
    TsPacket copy = packets[index];
    packets.insert(packets.begin() + static_cast<std::ptrdiff_t>(index) + 1, copy);
}

Bytes ScrambledChunk(uint16_t pid, size_t scrambled, size_t clear) {
    TsPacketiser ts;
    TsPackets packets;
    // The counter runs on from scrambled to clear packets, so the change brings no continuity
    // break. The result has scrambled + clear + 1 packets.
    for (size_t i = 0; i < scrambled + clear; ++i) {
        packets.push_back(ts.Payload(pid, false, Bytes(kMaxPayload, 0x55)));
        if (i < scrambled) {
            SetScrambling(packets.back(), 2);
        }
    }
    packets.push_back(ts.AdaptationOnly(pid));
    SetScrambling(packets.back(), 3);
    return Concat(packets);
}

TsPacket NullPacket() {
    TsPacket packet;
    packet.fill(0xFF);
    packet[0] = mpegts::kSyncByte;
    packet[1] = 0x1F;
    packet[2] = 0xFF;
    // Payload only, with counter 0.
    packet[3] = 0x10;
    return packet;
}

Bytes Concat(const TsPackets &packets) {
    Bytes bytes;
    bytes.reserve(packets.size() * kTsPacketSize);
    for (const TsPacket &packet : packets) {
        bytes.insert(bytes.end(), packet.begin(), packet.end());
    }
    return bytes;
}

TsPackets &operator+=(TsPackets &packets, const TsPackets &more) {
    // The two lists must be different objects, as a vector cannot insert a range of itself.
    packets.insert(packets.end(), more.begin(), more.end());
    return packets;
}

} // namespace tavello::streamkit
