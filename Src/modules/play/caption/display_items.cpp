// The display-item ring under the display lock.
#include "play/caption/display_items.h"

#include "caption_host.h"

#include <cstring>

namespace tavello::caption::display {
namespace {

// Five seconds at 90 kHz: an item this far ahead of the audio clock is taken
// as out of step and shown at once.
constexpr uint64_t kOutOfStepTicks = 450000;

CaptionSemaphore g_lock = nullptr;
SubtitleDisplayItem g_ring[DISPLAY_ITEM_SLOTS];
uint32_t g_readIndex = 0;
uint32_t g_writeIndex = 0;

uint32_t Next(uint32_t index) {
    return (index + 1) % DISPLAY_ITEM_SLOTS;
}

// Empties a pending slot; the read index moves past it when it was the read
// slot.
void Drop(uint32_t index) {
    SubtitleDisplayItem &slot = g_ring[index];
    host::MemoryFree(slot.m_pbImage);
    slot.m_pbImage = nullptr;
    slot.m_bPending = 0;
    if (index == g_readIndex) {
        g_readIndex = Next(g_readIndex);
    }
}

bool IsDue(uint64_t pts, uint64_t audioPts) {
    return pts <= audioPts || pts >= audioPts + kOutOfStepTicks;
}

} // namespace

uint64_t ItemPts(const SubtitleDisplayItem &item) {
    return uint64_t{item.m_dwPtsHigh} << 32 | item.m_dwPtsLow;
}

void SetItemPts(SubtitleDisplayItem *item, uint64_t pts) {
    item->m_dwPtsLow = static_cast<uint32_t>(pts);
    item->m_dwPtsHigh = static_cast<uint32_t>(pts >> 32);
}

bool InitItems() {
    if (g_lock == nullptr && host::SemaphoreCreate(1, &g_lock) != 0) {
        g_lock = nullptr;
        return false;
    }
    host::Lock lock(g_lock);
    std::memset(g_ring, 0, sizeof g_ring);
    g_readIndex = 0;
    g_writeIndex = 0;
    return true;
}

} // namespace tavello::caption::display

extern "C" {

void DisplayItem_Put(const SubtitleDisplayItem *item) {
    using namespace tavello::caption;
    using namespace tavello::caption::display;
    if (item == nullptr || g_lock == nullptr) {
        return;
    }
    host::Lock lock(g_lock);
    // A pending item in the way is the oldest one left: whichever slot it
    // is in, its image is freed before the slot is written.
    if (g_ring[g_writeIndex].m_bPending != 0) {
        Drop(g_writeIndex);
    }
    g_ring[g_writeIndex] = *item;
    g_writeIndex = Next(g_writeIndex);
}

int DisplayItem_Get(uint64_t audioPts, SubtitleDisplayItem *item) {
    using namespace tavello::caption;
    using namespace tavello::caption::display;
    if (item == nullptr || g_lock == nullptr) {
        return 0;
    }
    host::Lock lock(g_lock);
    uint32_t index = g_readIndex;
    for (uint32_t visited = 0; visited < DISPLAY_ITEM_SLOTS; ++visited, index = Next(index)) {
        SubtitleDisplayItem &slot = g_ring[index];
        if (slot.m_bPending == 0) {
            continue;
        }
        if (!IsDue(ItemPts(slot), audioPts)) {
            return 0;
        }
        *item = slot;
        slot.m_bPending = 0;
        slot.m_pbImage = nullptr;
        g_readIndex = Next(index);
        return 1;
    }
    return 0;
}

void DisplayItem_Flush(uint64_t threshold) {
    using namespace tavello::caption;
    using namespace tavello::caption::display;
    if (g_lock == nullptr) {
        return;
    }
    host::Lock lock(g_lock);
    for (uint32_t index = 0; index < DISPLAY_ITEM_SLOTS; ++index) {
        if (g_ring[index].m_bPending != 0 && ItemPts(g_ring[index]) > threshold) {
            Drop(index);
        }
    }
}

} // extern "C"
