// Putting the sections or the PES packets of one PID together from its
// transport packets, as the demultiplexer does for its filters.
#ifndef TAVELLO_MPEGTS_ASSEMBLY_H
#define TAVELLO_MPEGTS_ASSEMBLY_H

#include "mpegts/ts_packet.h"

#include <cstdint>

namespace tavello::mpegts {

// Reassembly of one PID. The buffer holds sections or one PES packet,
// depending on which of the two copy functions below the PID is fed to.
struct Assembly {
    // Continuity counter of the last packet with payload; kNoCounter before
    // the first one.
    static constexpr uint8_t kNoCounter = 0xFF;
    uint8_t lastCounter = kNoCounter;
    // The unit-start flag and payload of that packet, to tell a repeat of it
    // from a new packet that carries the same counter.
    bool lastUnitStart = false;
    uint32_t lastPayloadLength = 0;
    uint8_t lastPayload[kPacketSize];
    uint32_t assembled;
    uint32_t capacity;
    uint8_t *buffer;
    // Start of a PES packet whose 6-byte header is not complete yet.
    uint8_t pending[kPacketSize];
    uint32_t pendingLength;
};

// Data completed by one packet, taken out of the PID's assembly. The units
// point into the buffers, which are freed once every unit was delivered.
struct CompletedData {
    static constexpr uint32_t kMaxUnits = 256;
    static constexpr uint32_t kMaxBuffers = 2;
    struct Unit {
        const uint8_t *data;
        uint32_t length;
    };
    uint8_t *buffers[kMaxBuffers] = {};
    uint32_t bufferCount = 0;
    uint32_t count = 0;
    Unit units[kMaxUnits];

    CompletedData() = default;
    CompletedData(const CompletedData &) = delete;
    CompletedData &operator=(const CompletedData &) = delete;
    ~CompletedData();
    // Takes the assembly's buffer over; the assembly starts empty.
    uint8_t *TakeBuffer(Assembly &assembly);
    void Add(const uint8_t *data, uint32_t length) { units[count++] = {data, length}; }
    bool Full() const { return count == kMaxUnits; }
};

// Discards whatever is being put together on the PID and forgets its
// continuity counter.
void ResetAssembly(Assembly &assembly);
// Frees the buffer and what it held.
void DiscardBuffer(Assembly &assembly);
// Gives the assembly a buffer of capacity bytes unless it has one; false
// when none could be allocated.
bool EnsureBuffer(Assembly &assembly, uint32_t capacity);
// Copies as much of the bytes as the buffer has room for.
void Append(Assembly &assembly, const uint8_t *bytes, uint32_t count);
// Adds one packet to the section assembly and takes out every section it
// completed.
void Filter_SectionCopyData(Assembly &assembly, const uint8_t *packet, CompletedData &done);
// Adds one packet to the PES assembly and takes out the PES packet it
// completed, if any.
void Filter_PesCopyData(Assembly &assembly, const uint8_t *packet, CompletedData &done);

} // namespace tavello::mpegts

#endif
