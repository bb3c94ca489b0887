// Buffer handling shared by section and PES reassembly.
#include "runtime/sm_heap.h"
#include "stick/link/demux_pid_block.h"

#include <cstring>

namespace tavello::demux {

// Manages the one heap buffer in which an Assembly gathers its bytes. EnsureBuffer allocates it,
// Append fills it, and TakeBuffer moves it to a CompletedData, whose destructor frees it, so
// pointers into a taken buffer stay good until then. Wherever the buffer is let go, capacity and
// assembled go to 0 with it.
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

void ResetAssembly(Assembly &assembly, FilterKind kind) {
    DiscardBuffer(assembly);
    assembly.kind = kind;
    assembly.pendingLength = 0;
}

bool EnsureBuffer(Assembly &assembly, uint32_t capacity) {
    // A buffer already there is kept whatever its size; the requested capacity counts only for a
    // new one.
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

} // namespace tavello::demux
