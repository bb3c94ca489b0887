// A bounded view of section bytes for the table parsers: every loop is a
// sub-view, so no length field read from the stream can lead a read past
// the bytes that are really there.
#ifndef TAVELLO_SI_SECTION_BYTES_H
#define TAVELLO_SI_SECTION_BYTES_H

#include "runtime/sm_bytes.h"

#include <cstddef>
#include <cstdint>

namespace tavello::psisi {

struct ByteSpan {
    const uint8_t *data = nullptr;
    size_t size = 0;

    bool covers(size_t offset, size_t count) const {
        return offset <= size && count <= size - offset;
    }
    // The bytes [offset, offset + count); callers check covers() first.
    ByteSpan sub(size_t offset, size_t count) const { return ByteSpan{data + offset, count}; }
    // The bytes from offset to the end; empty past the end.
    ByteSpan from(size_t offset) const {
        return offset < size ? ByteSpan{data + offset, size - offset} : ByteSpan{};
    }
    uint8_t u8(size_t offset) const { return data[offset]; }
    uint16_t u16(size_t offset) const { return SM_ReadU16BE(data + offset); }
    uint32_t u32(size_t offset) const { return SM_ReadU32BE(data + offset); }
    // The 12-bit length field in the low bits of two bytes.
    uint16_t length12(size_t offset) const { return u16(offset) & 0x0FFF; }
};

// Entries of headerBytes bytes, each followed by a loop whose 12-bit length
// is at lengthOffset inside the header. An entry whose header or loop passes
// the end ends the walk; the entries before it stay.
template <typename Visit>
void forEachLoopEntry(ByteSpan entries, size_t headerBytes, size_t lengthOffset, Visit visit) {
    size_t offset = 0;
    while (entries.covers(offset, headerBytes)) {
        const size_t loopLength = entries.length12(offset + lengthOffset);
        if (!entries.covers(offset + headerBytes, loopLength)) {
            return;
        }
        visit(entries.sub(offset, headerBytes), entries.sub(offset + headerBytes, loopLength));
        offset += headerBytes + loopLength;
    }
}

// Fixed-size items one after the other; a trailing part is ignored.
template <typename Visit> void forEachItem(ByteSpan items, size_t itemBytes, Visit visit) {
    for (size_t offset = 0; items.covers(offset, itemBytes); offset += itemBytes) {
        visit(items.sub(offset, itemBytes));
    }
}

} // namespace tavello::psisi

#endif
