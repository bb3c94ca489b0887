// Field access on one 188-byte transport-stream packet, for the code that
// cuts chunks into packets and looks at their headers.
#ifndef TAVELLO_MPEGTS_TS_PACKET_H
#define TAVELLO_MPEGTS_TS_PACKET_H

#include <cstdint>

namespace tavello::mpegts {

// ISO/IEC 13818-1 clause 2.4.3.2 (transport packet layer); the adaptation
// field in clause 2.4.3.4.
constexpr uint32_t kPacketSize = 188;
constexpr uint8_t kSyncByte = 0x47;
constexpr uint16_t kPidCount = 8192;
// The PID of null packets, which carry nothing but stuffing.
constexpr uint16_t kNullPid = 0x1FFF;
// Largest chunk the stick delivers in one transfer: 256 packets.
constexpr uint32_t kMaxChunk = 0xBC00;

inline uint16_t Pid(const uint8_t *packet) {
    return static_cast<uint16_t>(((packet[1] & 0x1F) << 8) | packet[2]);
}
inline bool TransportError(const uint8_t *packet) {
    return (packet[1] & 0x80) != 0;
}
inline bool UnitStart(const uint8_t *packet) {
    return (packet[1] & 0x40) != 0;
}
inline uint8_t ScramblingControl(const uint8_t *packet) {
    return packet[3] >> 6;
}
inline uint8_t AdaptationControl(const uint8_t *packet) {
    return (packet[3] >> 4) & 0x03;
}
inline uint8_t ContinuityCounter(const uint8_t *packet) {
    return packet[3] & 0x0F;
}
// Adaptation field control 1 (payload only) or 3 (adaptation field and
// payload); 2 is adaptation only and 0 is reserved.
inline bool HasPayload(const uint8_t *packet) {
    return (AdaptationControl(packet) & 0x01) != 0;
}

// Offset of the first payload byte. Past the last byte (188 or more) when
// the adaptation field claims the whole packet or more; callers drop such
// packets.
inline uint32_t PayloadOffset(const uint8_t *packet) {
    return AdaptationControl(packet) == 3 ? 5u + packet[4] : 4u;
}

// Calls visit for each whole packet of a chunk; a trailing part shorter
// than a packet is ignored.
template <typename Visit> void ForEachPacket(const uint8_t *chunk, uint32_t length, Visit visit) {
    for (uint32_t offset = 0; offset + kPacketSize <= length; offset += kPacketSize) {
        visit(chunk + offset);
    }
}

} // namespace tavello::mpegts

#endif
