// The page store, or the single page buffer that stands in for it when the
// store cannot be had.
#include "teletext_store.h"

#include "caption_host.h"
#include "teletext_pages.h"

#include <cstring>

namespace tavello::caption::teletext {
namespace {

// Cannot clash with a real page, since the lowest number PageNumber gives for a stored page is
// 100.
constexpr uint32_t kNoPage = 0;

// Guards the store pointer, the single page buffer and its page number together, because the
// choice between the two buffers depends on all three.
CaptionSemaphore g_lock = nullptr;
uint8_t *g_store = nullptr;
// Stands in for the store: one page, the number it holds, kNoPage when none.
uint8_t g_single[kPageBytes];
uint32_t g_singlePage = kNoPage;

uint32_t PageNumber(uint32_t magazine, uint32_t page) {
    return magazine * 100 + page;
}

// Has to pass before PageSlots is called: magazine - 1 is unsigned there and would wrap for
// magazine 0.
bool IsStoredPage(uint32_t magazine, uint32_t page) {
    return magazine >= 1 && magazine <= kMagazines && page < kPagesPerMagazine;
}

// Zeroes only the unit type and length bytes, the two that HoldsRow tests. The old text stays in
// the slot but no longer counts as a row.
void EmptyPage(uint8_t *slots) {
    for (uint32_t row = 0; row < kReadSlots; ++row) {
        slots[row * kUnitSize] = 0;
        slots[row * kUnitSize + 1] = 0;
    }
}

// The slots of the page; null when the single page buffer does not hold it.
uint8_t *PageSlots(uint32_t magazine, uint32_t page) {
    if (g_store != nullptr) {
        // Magazine 2, page 5 starts at 147200 + 5 x 1472 = 154560.
        return g_store + (magazine - 1) * kMagazineBytes + page * kPageBytes;
    }
    return g_singlePage == PageNumber(magazine, page) ? g_single : nullptr;
}

// The single page buffer takes rows of the page on screen only.
uint8_t *SlotsForWrite(uint32_t magazine, uint32_t page) {
    if (g_store != nullptr) {
        return PageSlots(magazine, page);
    }
    uint32_t number = PageNumber(magazine, page);
    if (number != CurrentPage()) {
        return nullptr;
    }
    // The first row of a newly shown page empties the buffer, or rows of the page before it would
    // mix with the new ones.
    if (g_singlePage != number) {
        std::memset(g_single, 0, sizeof g_single);
        g_singlePage = number;
    }
    return g_single;
}

} // namespace

// Also resets the single page buffer, so no old page turns up there if the store is given up
// later. An existing store is reused and emptied.
bool AllocateStore() {
    host::Lock lock(g_lock);
    if (g_store == nullptr) {
        g_store = static_cast<uint8_t *>(host::MemoryAllocate(kStoreBytes));
    }
    if (g_store != nullptr) {
        std::memset(g_store, 0, kStoreBytes);
    }
    std::memset(g_single, 0, sizeof g_single);
    g_singlePage = kNoPage;
    return g_store != nullptr;
}

bool CreateStore() {
    if (g_lock == nullptr && host::SemaphoreCreate(1, &g_lock) != 0) {
        g_lock = nullptr;
        return false;
    }
    // The result is left aside because a missing store is no failure: rows then go to the single
    // page buffer.
    AllocateStore();
    return true;
}

CaptionSemaphore PageStoreLock() {
    return g_lock;
}

void UseSinglePageBuffer() {
    host::Lock lock(g_lock);
    // Freeing and nulling happen under one lock, so no reader can pick up the freed pointer. From
    // here on PageSlots answers from the single page buffer.
    host::MemoryFree(g_store);
    g_store = nullptr;
    std::memset(g_single, 0, sizeof g_single);
    g_singlePage = kNoPage;
}

void ClearStore() {
    host::Lock lock(g_lock);
    if (g_store != nullptr) {
        std::memset(g_store, 0, kStoreBytes);
    }
    std::memset(g_single, 0, sizeof g_single);
    g_singlePage = kNoPage;
}

void WriteRow(uint32_t magazine, uint32_t page, uint32_t row, const uint8_t *unit) {
    // Packets 24 and up are dropped, so their slots stay zeroed and ReadPage passes over them.
    if (!IsStoredPage(magazine, page) || row >= kStoredRows) {
        return;
    }
    host::Lock lock(g_lock);
    uint8_t *slots = SlotsForWrite(magazine, page);
    if (slots != nullptr) {
        std::memcpy(slots + row * kUnitSize, unit, kUnitSize);
    }
}

void ErasePage(uint32_t magazine, uint32_t page) {
    if (!IsStoredPage(magazine, page)) {
        return;
    }
    host::Lock lock(g_lock);
    // Uses PageSlots and not SlotsForWrite, so that erasing a page never makes the single page
    // buffer change to it.
    uint8_t *slots = PageSlots(magazine, page);
    if (slots != nullptr) {
        EmptyPage(slots);
    }
}

PageRead ReadPage(uint8_t *destination, uint32_t magazine, uint32_t page) {
    PageRead read{0, 0};
    if (!IsStoredPage(magazine, page)) {
        return read;
    }
    host::Lock lock(g_lock);
    const uint8_t *slots = PageSlots(magazine, page);
    if (slots == nullptr) {
        return read;
    }
    // Rows are packed without gaps and the mask tells which they are. With rows 0, 3 and 5
    // present, destination holds three units, the mask is 0x29 and rows is 3.
    uint32_t copied = 0;
    for (uint32_t row = 0; row < kReadSlots; ++row) {
        const uint8_t *slot = slots + row * kUnitSize;
        if (HoldsRow(slot)) {
            std::memcpy(destination + copied * kUnitSize, slot, kUnitSize);
            ++copied;
            read.mask |= uint32_t{1} << row;
        }
    }
    // Without row 0 the count is 0, although the units were copied and the mask still names them.
    read.rows = (read.mask & 1) != 0 ? copied : 0;
    return read;
}

} // namespace tavello::caption::teletext
