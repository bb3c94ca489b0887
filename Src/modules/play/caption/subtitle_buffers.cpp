// Budgeted record and pixel-area allocation of the subtitle decoder.
//
// Each record counts against the composition buffer's budget with its size
// on a 32-bit build, so that a stream fills the buffer at the same point on
// any build; the records themselves live in an arena of twice that size,
// which holds them whatever their size here.
#include "subtitle_buffers.h"

#include "caption_host.h"

#include <cstring>
#include <new>

namespace tavello::caption::subtitle {
namespace {

// Hands out the memory of one subtitle epoch from two blocks that are allocated once and then
// reused. Epoch records grow up from the bottom of the arena and display-set records grow down
// from its top, and both draw on one shared byte budget. Create must succeed before anything can
// be taken; afterwards a request that does not fit yields null and changes nothing. Space comes
// back only in bulk, by resetting offsets, so pointers from before a reset must no longer be used.
constexpr size_t kAlign = alignof(void *);
constexpr size_t kArenaSize = 2 * size_t{kEpochBufferSize};

// Rounds up to a multiple of the pointer size so that the next record starts aligned: with 8-byte
// pointers, 12 becomes 16.
constexpr size_t Rounded(size_t bytes) {
    return (bytes + kAlign - 1) / kAlign * kAlign;
}

// These bounds keep the two ends of the arena from meeting: a record takes at most twice its
// counted size, and the counts stop at 19680, half of the arena's 39360 bytes.
static_assert(Rounded(sizeof(Region)) <= 2 * kRegionSize, "region fits its budget twice");
static_assert(Rounded(sizeof(Clut)) <= 2 * kClutSize, "CLUT fits its budget twice");
static_assert(Rounded(sizeof(ObjectRef)) <= 2 * kObjectRefSize, "reference fits twice");
static_assert(Rounded(sizeof(Placement)) <= 2 * kPlacementSize, "placement fits twice");
static_assert(sizeof(ClutEntry) == kClutEntrySize, "CLUT entry layout");
static_assert(sizeof(PixelArea) == 12, "pixel area head layout");

// Passes a refused allocation on as null. Record{} resets the fields, since reused arena memory
// still holds old records.
template <typename Record> Record *Construct(void *memory) {
    return memory != nullptr ? new (memory) Record{} : nullptr;
}

} // namespace

bool CompositionBuffer::Create() {
    if (arena_ == nullptr) {
        arena_ = static_cast<uint8_t *>(host::MemoryAllocate(kArenaSize));
        visible_ = static_cast<VisibleRegion *>(
            host::MemoryAllocate(sizeof(VisibleRegion) * kVisibleRegionSlots));
    }
    if (arena_ == nullptr || visible_ == nullptr) {
        return false;
    }
    Empty();
    return true;
}

// The list heads must be cleared together with the offsets, or they would point at records about
// to be overwritten.
void CompositionBuffer::Empty() {
    bottom_ = 0;
    epochBytes_ = 0;
    regions = nullptr;
    cluts = nullptr;
    nextVisible_ = 0;
    EmptyDisplaySet();
}

void CompositionBuffer::EmptyDisplaySet() {
    top_ = kArenaSize;
    displaySetBytes_ = 0;
}

// Undoes only the downward records taken since the mark; epoch records taken meanwhile stay. The
// mark must come from the current display set.
void CompositionBuffer::ReturnTo(const Mark &mark) {
    displaySetBytes_ = mark.counted;
    top_ = mark.top;
}

bool CompositionBuffer::Fits(uint32_t counted) const {
    return arena_ != nullptr &&
           uint64_t{epochBytes_} + displaySetBytes_ + counted <= kEpochBufferSize;
}

void *CompositionBuffer::TakeUp(uint32_t counted, size_t bytes) {
    if (!Fits(counted)) {
        return nullptr;
    }
    void *record = arena_ + bottom_;
    bottom_ += Rounded(bytes);
    epochBytes_ += counted;
    return record;
}

void *CompositionBuffer::TakeDown(uint32_t counted, size_t bytes) {
    if (!Fits(counted)) {
        return nullptr;
    }
    top_ -= Rounded(bytes);
    displaySetBytes_ += counted;
    return arena_ + top_;
}

Region *CompositionBuffer::NewRegion() {
    return Construct<Region>(TakeUp(kRegionSize, sizeof(Region)));
}

Clut *CompositionBuffer::NewClut() {
    return Construct<Clut>(TakeUp(kClutSize, sizeof(Clut)));
}

// The entries are left unset, so the caller has to fill the whole table.
ClutEntry *CompositionBuffer::NewClutTable(uint32_t entries) {
    void *table = TakeUp(entries * kClutEntrySize, entries * sizeof(ClutEntry));
    return static_cast<ClutEntry *>(table);
}

ObjectRef *CompositionBuffer::NewObjectRef() {
    return Construct<ObjectRef>(TakeDown(kObjectRefSize, sizeof(ObjectRef)));
}

Placement *CompositionBuffer::NewPlacement() {
    return Construct<Placement>(TakeDown(kPlacementSize, sizeof(Placement)));
}

// Gives null after 50 slots and does not wrap by itself; only a rewind or Empty makes the first
// slot available again.
VisibleRegion *CompositionBuffer::NextVisibleSlot() {
    if (visible_ == nullptr || nextVisible_ >= kVisibleRegionSlots) {
        return nullptr;
    }
    return new (&visible_[nextVisible_++]) VisibleRegion{};
}

bool PixelBuffer::Create() {
    if (memory_ == nullptr) {
        memory_ = static_cast<uint8_t *>(host::MemoryAllocate(kPixelBufferSize));
    }
    used_ = 0;
    return memory_ != nullptr;
}

// The head counts too, so an empty buffer of 2073600 bytes takes at most 2073588 pixel bytes. Only
// the head is initialised; the pixels keep whatever the memory held.
PixelArea *PixelBuffer::NewArea(uint64_t pixelBytes) {
    uint64_t needed = sizeof(PixelArea) + pixelBytes;
    if (memory_ == nullptr || needed > kPixelBufferSize - used_) {
        return nullptr;
    }
    auto *area = new (memory_ + used_) PixelArea{};
    used_ += needed;
    return area;
}

} // namespace tavello::caption::subtitle
