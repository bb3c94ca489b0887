// Section and PES reassembly from the payloads of one PID's packets, and the
// buffers both keep their bytes in.
#include "mpegts/assembly.h"

#include "mpegts/pes.h"
#include "mpegts/section.h"
#include "runtime/sm_heap.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace tavello::mpegts {

CompletedData::~CompletedData() {
    for (uint32_t i = 0; i < bufferCount; ++i) {
        SM_Free(buffers[i]);
    }
}

uint8_t *CompletedData::TakeBuffer(Assembly &assembly) {
    uint8_t *buffer = assembly.buffer;
    buffers[bufferCount++] = buffer;
    assembly.buffer = nullptr;
    assembly.capacity = 0;
    assembly.assembled = 0;
    return buffer;
}

void DiscardBuffer(Assembly &assembly) {
    SM_Free(assembly.buffer);
    assembly.buffer = nullptr;
    assembly.capacity = 0;
    assembly.assembled = 0;
}

void ResetAssembly(Assembly &assembly) {
    DiscardBuffer(assembly);
    assembly.pendingLength = 0;
    assembly.lastCounter = Assembly::kNoCounter;
    assembly.lastPayloadLength = 0;
}

namespace {

uint32_t PayloadLength(const uint8_t *packet) {
    const uint32_t offset = PayloadOffset(packet);
    return offset < kPacketSize ? kPacketSize - offset : 0;
}

// See docs/decisions/0009-repeated-packet-by-its-bytes.md.
// A packet may be sent twice in a row: the same counter and the same bytes
// (only a PCR in the adaptation field may differ). The repeat carries
// nothing new and is skipped. A packet with the last counter but other
// bytes is new data (after a loss of a multiple of 16 packets, or where a
// recording starts over) and is taken.
bool IsDuplicate(const Assembly &assembly, const uint8_t *packet) {
    if (ContinuityCounter(packet) != assembly.lastCounter ||
        UnitStart(packet) != assembly.lastUnitStart) {
        return false;
    }
    const uint32_t length = PayloadLength(packet);
    return length == assembly.lastPayloadLength &&
           std::memcmp(packet + kPacketSize - length, assembly.lastPayload, length) == 0;
}

void RememberPacket(Assembly &assembly, const uint8_t *packet) {
    assembly.lastCounter = ContinuityCounter(packet);
    assembly.lastUnitStart = UnitStart(packet);
    assembly.lastPayloadLength = PayloadLength(packet);
    std::memcpy(assembly.lastPayload, packet + kPacketSize - assembly.lastPayloadLength,
                assembly.lastPayloadLength);
}

} // namespace

bool EnsureBuffer(Assembly &assembly, uint32_t capacity) {
    if (assembly.buffer == nullptr) {
        assembly.buffer = static_cast<uint8_t *>(SM_Malloc(capacity));
        assembly.capacity = assembly.buffer ? capacity : 0;
        assembly.assembled = 0;
    }
    return assembly.buffer != nullptr;
}

void Append(Assembly &assembly, const uint8_t *bytes, uint32_t count) {
    uint32_t room = assembly.capacity - assembly.assembled;
    if (count > room) {
        count = room;
    }
    std::memcpy(assembly.buffer + assembly.assembled, bytes, count);
    assembly.assembled += count;
}

// Sections.
namespace {

// The largest section plus one packet's payload.
constexpr uint32_t kSectionBufferSize = 4284;
constexpr uint8_t kStuffing = 0xFF;

// Walks the assembled bytes from the start and notes every whole section;
// returns how many bytes were used up (sections, stuffing, or garbage that
// no section can be found in).
uint32_t FindSections(const Assembly &assembly, CompletedData &done) {
    const uint8_t *bytes = assembly.buffer;
    uint32_t position = 0;
    while (!done.Full() && position < assembly.assembled) {
        uint32_t remaining = assembly.assembled - position;
        if (bytes[position] == kStuffing) {
            return assembly.assembled; // the rest of the payload is stuffing
        }
        if (remaining < kSectionHeadBytes + 1) {
            break;
        }
        auto size = static_cast<uint32_t>(SectionSize(bytes + position));
        if (size == kSectionHeadBytes) {
            // A section length of 0 cannot be parsed past; drop the rest
            // and wait for the next unit start.
            return assembly.assembled;
        }
        if (size > remaining) {
            break; // stays for the next packet
        }
        done.Add(bytes + position, size);
        position += size;
    }
    return position;
}

// Hands the buffer with the found sections to delivery and keeps what
// follows them in a fresh buffer.
void TakeSections(Assembly &assembly, CompletedData &done) {
    uint32_t found = done.count;
    uint32_t used = FindSections(assembly, done);
    uint32_t rest = assembly.assembled - used;
    if (done.count == found) {
        std::memmove(assembly.buffer, assembly.buffer + used, rest);
        assembly.assembled = rest;
        return;
    }
    const uint8_t *old = done.TakeBuffer(assembly);
    if (rest > 0 && EnsureBuffer(assembly, kSectionBufferSize)) {
        Append(assembly, old + used, rest);
    }
}

} // namespace

void Filter_SectionCopyData(Assembly &assembly, const uint8_t *packet, CompletedData &done) {
    if (!HasPayload(packet)) {
        return; // neither data nor a counter step
    }
    if (IsDuplicate(assembly, packet)) {
        return;
    }
    uint8_t counter = ContinuityCounter(packet);
    bool continues = assembly.assembled > 0 && assembly.assembled < kMaxSectionBytes &&
                     counter == ((assembly.lastCounter + 1) & 0x0F);
    bool unitStart = UnitStart(packet);
    RememberPacket(assembly, packet);

    uint32_t offset = PayloadOffset(packet);
    uint32_t sectionStart = unitStart && offset < kPacketSize ? offset + 1 + packet[offset] : 0;
    if (offset >= kPacketSize || sectionStart >= kPacketSize) {
        assembly.assembled = 0; // damaged packet: what was assembled has a hole now
        return;
    }
    if (!unitStart) {
        if (!continues) {
            assembly.assembled = 0;
            return;
        }
        Append(assembly, packet + offset, kPacketSize - offset);
        TakeSections(assembly, done);
        return;
    }
    if (continues) {
        // The bytes the pointer field skips end the section being assembled.
        Append(assembly, packet + offset + 1, sectionStart - offset - 1);
        TakeSections(assembly, done);
    }
    // Whatever did not end where the pointer field says is lost; the new
    // section starts afresh.
    assembly.assembled = 0;
    if (EnsureBuffer(assembly, kSectionBufferSize)) {
        Append(assembly, packet + sectionStart, kPacketSize - sectionStart);
        TakeSections(assembly, done);
    }
}

// PES packets.
namespace {

// Offset of the first start code 00 00 01 in the payload, or its length
// when there is none.
uint32_t FindStartCode(const uint8_t *payload, uint32_t length) {
    for (uint32_t i = 0; i + 3 <= length; ++i) {
        if (pes::HasStartCode(payload + i)) {
            return i;
        }
    }
    return length;
}

// Moves a pending PES start whose header is complete into a buffer sized
// for its packet, with one packet's payload to spare for the last copy.
void StartBufferFromPending(Assembly &assembly) {
    if (assembly.pendingLength < pes::kFixedHeader) {
        return;
    }
    uint32_t pendingLength = assembly.pendingLength;
    assembly.pendingLength = 0;
    DiscardBuffer(assembly);
    uint32_t size = pes::PacketSize(assembly.pending);
    if (size == pes::kFixedHeader) {
        return; // unbounded PES packets are not delivered
    }
    if (EnsureBuffer(assembly, size + kPacketSize)) {
        Append(assembly, assembly.pending, pendingLength);
    }
}

bool Complete(const Assembly &assembly) {
    return assembly.buffer != nullptr && assembly.assembled >= pes::kFixedHeader &&
           assembly.assembled >= pes::PacketSize(assembly.buffer);
}

void TakeIfComplete(Assembly &assembly, CompletedData &done) {
    if (Complete(assembly)) {
        const uint8_t *packet = done.TakeBuffer(assembly);
        done.Add(packet, pes::PacketSize(packet));
    }
}

void UnitStartPacket(Assembly &assembly, const uint8_t *payload, uint32_t length,
                     CompletedData &done) {
    uint32_t start = FindStartCode(payload, length);
    if (assembly.buffer != nullptr) {
        Append(assembly, payload, start);
        if (Complete(assembly)) {
            TakeIfComplete(assembly, done);
        } else {
            DiscardBuffer(assembly);
        }
    }
    assembly.pendingLength = length - start;
    std::memcpy(assembly.pending, payload + start, assembly.pendingLength);
    // A PES packet that fits into this packet goes out now rather than
    // waiting for the next packet of the PID.
    StartBufferFromPending(assembly);
    TakeIfComplete(assembly, done);
}

void ContinuationPacket(Assembly &assembly, const uint8_t *payload, uint32_t length,
                        CompletedData &done) {
    uint32_t used = 0;
    if (assembly.pendingLength > 0) {
        used = std::min(pes::kFixedHeader - std::min(assembly.pendingLength, pes::kFixedHeader),
                        length);
        std::memcpy(assembly.pending + assembly.pendingLength, payload, used);
        assembly.pendingLength += used;
        StartBufferFromPending(assembly);
    }
    if (assembly.buffer != nullptr) {
        Append(assembly, payload + used, length - used);
    }
    TakeIfComplete(assembly, done);
}

} // namespace

void Filter_PesCopyData(Assembly &assembly, const uint8_t *packet, CompletedData &done) {
    if (!HasPayload(packet) || IsDuplicate(assembly, packet)) {
        return;
    }
    RememberPacket(assembly, packet);
    uint32_t offset = PayloadOffset(packet);
    if (offset >= kPacketSize) {
        std::printf("[%s] invalid adaption length1\n", "Filter_PesCopyData");
        return;
    }
    const uint8_t *payload = packet + offset;
    uint32_t length = kPacketSize - offset;
    if (UnitStart(packet)) {
        UnitStartPacket(assembly, payload, length, done);
    } else {
        ContinuationPacket(assembly, payload, length, done);
    }
}

} // namespace tavello::mpegts
