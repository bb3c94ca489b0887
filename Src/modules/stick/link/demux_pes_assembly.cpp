// Putting PES packets together from the payloads of one PID's packets.
#include "runtime/sm_bytes.h"
#include "stick/link/demux_pid_block.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace tavello::demux {
namespace {

constexpr uint32_t kPesHeader = 6;

bool IsStartCode(const uint8_t *bytes) {
    return bytes[0] == 0 && bytes[1] == 0 && bytes[2] == 1;
}

// Offset of the first start code 00 00 01 in the payload, or its length
// when there is none.
uint32_t FindStartCode(const uint8_t *payload, uint32_t length) {
    for (uint32_t i = 0; i + 3 <= length; ++i) {
        if (IsStartCode(payload + i)) {
            return i;
        }
    }
    return length;
}

// Whole size of a PES packet from its header; the header size alone when
// PES_packet_length is 0 (length not given).
uint32_t PesSize(const uint8_t *pes) {
    return SM_ReadU16BE(pes + 4) + kPesHeader;
}

// Moves a pending PES start whose header is complete into a buffer sized
// for its packet, with one packet's payload to spare for the last copy.
void StartBufferFromPending(Assembly &assembly) {
    if (assembly.pendingLength < kPesHeader) {
        return;
    }
    uint32_t pendingLength = assembly.pendingLength;
    assembly.pendingLength = 0;
    DiscardBuffer(assembly);
    uint32_t size = PesSize(assembly.pending);
    if (size == kPesHeader) {
        return; // unbounded PES packets are not delivered
    }
    if (EnsureBuffer(assembly, size + ts::kPacketSize)) {
        Append(assembly, assembly.pending, pendingLength);
    }
}

bool Complete(const Assembly &assembly) {
    return assembly.buffer != nullptr && assembly.assembled >= kPesHeader &&
           assembly.assembled >= PesSize(assembly.buffer);
}

void TakeIfComplete(Assembly &assembly, CompletedData &done) {
    if (Complete(assembly)) {
        const uint8_t *pes = done.TakeBuffer(assembly);
        done.Add(pes, PesSize(pes));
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
        used = std::min(kPesHeader - std::min(assembly.pendingLength, kPesHeader), length);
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
    if (!ts::HasPayload(packet)) {
        return;
    }
    uint32_t offset = ts::PayloadOffset(packet);
    if (offset >= ts::kPacketSize) {
        std::printf("[%s] invalid adaption length1\n", "Filter_PesCopyData");
        return;
    }
    const uint8_t *payload = packet + offset;
    uint32_t length = ts::kPacketSize - offset;
    if (ts::UnitStart(packet)) {
        UnitStartPacket(assembly, payload, length, done);
    } else {
        ContinuationPacket(assembly, payload, length, done);
    }
}

} // namespace tavello::demux
