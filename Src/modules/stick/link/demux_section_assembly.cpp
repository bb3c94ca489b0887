// Putting PSI/SI sections together from the payloads of one PID's packets.
#include "stick/link/demux_pid_block.h"

#include <cstring>

namespace tavello::demux {
namespace {

// The largest section (4096 bytes) plus one packet's payload.
constexpr uint32_t kSectionBufferSize = 4284;
constexpr uint32_t kMaxSection = 4096;
constexpr uint32_t kSectionHeader = 3;
constexpr uint8_t kStuffing = 0xFF;

uint32_t SectionSize(const uint8_t *section) {
    return (((section[1] & 0x0F) << 8) | section[2]) + kSectionHeader;
}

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
        if (remaining < kSectionHeader + 1) {
            break;
        }
        uint32_t size = SectionSize(bytes + position);
        if (size == kSectionHeader) {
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
    if (!ts::HasPayload(packet)) {
        return; // neither data nor a counter step
    }
    uint8_t counter = ts::ContinuityCounter(packet);
    bool continues = assembly.assembled > 0 && assembly.assembled < kMaxSection &&
                     counter == ((assembly.lastCounter + 1) & 0x0F);
    bool unitStart = ts::UnitStart(packet);
    assembly.lastCounter = counter;

    uint32_t offset = ts::PayloadOffset(packet);
    uint32_t sectionStart = unitStart && offset < ts::kPacketSize ? offset + 1 + packet[offset] : 0;
    if (offset >= ts::kPacketSize || sectionStart >= ts::kPacketSize) {
        assembly.assembled = 0; // damaged packet: what was assembled has a hole now
        return;
    }
    if (!unitStart) {
        if (!continues) {
            assembly.assembled = 0;
            return;
        }
        Append(assembly, packet + offset, ts::kPacketSize - offset);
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
        Append(assembly, packet + sectionStart, ts::kPacketSize - sectionStart);
        TakeSections(assembly, done);
    }
}

} // namespace tavello::demux
