// The one bounded reader of broadcast bytes: a view of bytes that no read
// can leave. Tables read it at offsets (each loop a sub-view, so no length
// field from the stream leads a read past the bytes that are there);
// coded data reads it from the front, each read taking its bytes off the
// view. A read past the end gives 0; one from the front also marks the
// view as overrun.
#ifndef TAVELLO_MPEGTS_BYTE_SPAN_H
#define TAVELLO_MPEGTS_BYTE_SPAN_H

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace tavello::mpegts {

struct ByteSpan {
    const uint8_t *data = nullptr;
    size_t size = 0;
    // Set by a read from the front that wanted more than was left.
    bool overrun = false;

    // Reads at offsets; the view stays as it is.
    bool covers(size_t offset, size_t count) const {
        return offset <= size && count <= size - offset;
    }
    // The bytes [offset, offset + count), cut at the end.
    ByteSpan sub(size_t offset, size_t count) const {
        if (offset >= size) {
            return ByteSpan{};
        }
        return ByteSpan{data + offset, std::min(count, size - offset)};
    }
    // The bytes from offset to the end; empty past the end.
    ByteSpan from(size_t offset) const {
        return offset < size ? ByteSpan{data + offset, size - offset} : ByteSpan{};
    }
    uint8_t u8(size_t offset) const { return offset < size ? data[offset] : 0; }
    uint16_t u16(size_t offset) const {
        return covers(offset, 2) ? static_cast<uint16_t>(data[offset] << 8 | data[offset + 1]) : 0;
    }
    uint32_t u32(size_t offset) const {
        return covers(offset, 4) ? uint32_t{u16(offset)} << 16 | u16(offset + 2) : 0;
    }
    // The 12-bit length field in the low bits of two bytes.
    uint16_t length12(size_t offset) const { return u16(offset) & 0x0FFF; }
    // The 13-bit PID field in the low bits of two bytes.
    uint16_t pid13(size_t offset) const { return u16(offset) & 0x1FFF; }

    // Reads from the front; each takes its bytes off the view.
    bool has(size_t count) const { return size >= count; }
    uint8_t readU8() {
        if (size == 0) {
            overrun = true;
            return 0;
        }
        --size;
        return *data++;
    }
    uint16_t readU16() {
        const uint8_t high = readU8();
        return static_cast<uint16_t>(high << 8 | readU8());
    }
    void skip(size_t count) { take(count); }
    // The next count bytes (what is left, when fewer are).
    ByteSpan take(size_t count) {
        if (count > size) {
            overrun = true;
            count = size;
        }
        const ByteSpan part{data, count};
        data += count;
        size -= count;
        return part;
    }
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

} // namespace tavello::mpegts

#endif
