// Cuts sections and PES packets into transport-stream packets,
// keeping a continuity counter per PID, and damages packets on purpose.
#ifndef TAVELLO_STREAMKIT_TS_PACKETISER_H
#define TAVELLO_STREAMKIT_TS_PACKETISER_H

#include "streamkit/section_builder.h"

#include <array>
#include <map>

namespace tavello::streamkit {

constexpr size_t kTsPacketSize = 188;
using TsPacket = std::array<uint8_t, kTsPacketSize>;
using TsPackets = std::vector<TsPacket>;

// How the room left after the data in a PID's last packet is filled.
enum class Stuffing {
    Bytes,      // 0xFF bytes in the payload (sections only)
    Adaptation, // an adaptation field of stuffing bytes
};

class TsPacketiser {
public:
    // Sections one after the other, several per packet where they fit; each
    // packet in which a section starts gets the unit start and a pointer
    // field.
    TsPackets Sections(uint16_t pid, const std::vector<Bytes> &sections,
                       Stuffing stuffing = Stuffing::Bytes);
    // One PES packet; the last packet is filled with adaptation stuffing.
    TsPackets Pes(uint16_t pid, const Bytes &pes);
    // One packet with the given payload (at most 184 bytes; adaptation
    // stuffing fills the rest).
    TsPacket Payload(uint16_t pid, bool unitStart, const Bytes &payload);
    // Adaptation field only (adaptation field control 2); the PID's counter
    // does not move.
    TsPacket AdaptationOnly(uint16_t pid);

    // The next packet of the PID skips steps counter values.
    void SkipCounter(uint16_t pid, uint8_t steps = 1);
    // Counter value the next payload packet of the PID gets.
    uint8_t NextCounter(uint16_t pid) const;

private:
    uint8_t TakeCounter(uint16_t pid);
    std::map<uint16_t, uint8_t> counters_;
};

// Damage done to packets.
void SetTransportError(TsPacket &packet);
void SetScrambling(TsPacket &packet, uint8_t bits = 2);
void CorruptByte(TsPacket &packet, size_t offset, uint8_t xorMask = 0xFF);
// Repeats the packet at index right after it, counter and all.
void Duplicate(TsPackets &packets, size_t index);

// A chunk of full payload packets of the PID, the first scrambled of them
// with the scrambling bits set, and one adaptation-only packet with them set
// too (it carries nothing to descramble).
Bytes ScrambledChunk(uint16_t pid, size_t scrambled, size_t clear);

// A null packet (PID 0x1FFF) of stuffing bytes.
TsPacket NullPacket();

// The packets one after the other, as the stick delivers them.
Bytes Concat(const TsPackets &packets);
TsPackets &operator+=(TsPackets &packets, const TsPackets &more);

} // namespace tavello::streamkit

#endif
