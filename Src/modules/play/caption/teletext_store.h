// The teletext page store: every received row of every decimal page of the
// eight magazines, one 46-byte slot per row, under the page-store lock.
#ifndef TAVELLO_PLAY_CAPTION_TELETEXT_STORE_H
#define TAVELLO_PLAY_CAPTION_TELETEXT_STORE_H

#include "play/caption/caption_os_table.h"
#include "teletext_unit.h"

#include <stddef.h>

namespace tavello::caption::teletext {

constexpr uint32_t kMagazines = 8;
constexpr uint32_t kPagesPerMagazine = 100;
constexpr uint32_t kRowSlots = 32;
// Reads and erases cover the row slots below this.
constexpr uint32_t kReadSlots = 31;
constexpr uint32_t kStoredRows = 24;
constexpr size_t kPageBytes = size_t{kRowSlots} * kUnitSize;
constexpr size_t kMagazineBytes = kPagesPerMagazine * kPageBytes;
constexpr size_t kStoreBytes = kMagazines * kMagazineBytes;
static_assert(kPageBytes == 1472 && kMagazineBytes == 147200 && kStoreBytes == 1177600,
              "page store layout");

struct PageRead {
    uint32_t rows; // 0 when the header row is absent
    uint32_t mask; // bit Y set for each present row Y
};

// Creates the page-store lock and the store. false when the lock cannot be
// had; a store that cannot be allocated leaves a single page buffer that
// keeps only the page on screen.
bool CreateStore();
// Empties every page.
void ClearStore();
// Writes rows below 24 of page (magazine 1-8, page 0-99).
void WriteRow(uint32_t magazine, uint32_t page, uint32_t row, const uint8_t *unit);
void ErasePage(uint32_t magazine, uint32_t page);
// Copies the present rows, in row order, one after the other into
// destination (room for kReadSlots units).
PageRead ReadPage(uint8_t *destination, uint32_t magazine, uint32_t page);

CaptionSemaphore PageStoreLock();

// Gives the store up and keeps only the page on screen, as when the store
// cannot be allocated; AllocateStore takes it again.
void UseSinglePageBuffer();
bool AllocateStore();

} // namespace tavello::caption::teletext

#endif
