// The screen planes and their lock.
#include "teletext_screen.h"

#include "caption_draw.h"

#include <cstring>

namespace tavello::caption::teletext {
namespace {

// Spare bytes behind each plane.
constexpr size_t kSpare = 2048;
constexpr size_t kPlaneBytes = size_t{kPageWidth} * kBodyHeight + kSpare;
constexpr uint8_t kBitmapDepth = 8;

// Stays null until CreateScreen has made the semaphore. Both planes below belong to this file and
// are reached through ScreenAccess.
CaptionSemaphore g_lock = nullptr;
uint8_t *g_indexes = nullptr;
uint8_t *g_mask = nullptr;

// Takes the current plane or null. An existing plane keeps its address and is only zeroed, so
// calling CreateScreen again does not allocate twice.
uint8_t *AllocatePlane(uint8_t *plane) {
    if (plane == nullptr) {
        plane = static_cast<uint8_t *>(host::MemoryAllocate(kPlaneBytes));
    }
    if (plane != nullptr) {
        std::memset(plane, 0, kPlaneBytes);
    }
    return plane;
}

} // namespace

bool CreateScreen() {
    if (g_lock == nullptr && host::SemaphoreCreate(1, &g_lock) != 0) {
        g_lock = nullptr;
        return false;
    }
    // Both planes are tried even if the first fails. What was obtained is kept, so a later call
    // asks only for the missing one.
    g_indexes = AllocatePlane(g_indexes);
    g_mask = AllocatePlane(g_mask);
    return g_indexes != nullptr && g_mask != nullptr;
}

Bitmap_T GlyphBitmap(uint32_t width, uint32_t height, uint8_t *pixels, uint8_t *mask) {
    Bitmap_T bitmap{};
    bitmap.header = CAPTION_BITMAP_HEADER;
    bitmap.kind = CAPTION_BITMAP_TELETEXT;
    bitmap.width = width;
    bitmap.height = height;
    bitmap.depth = kBitmapDepth;
    bitmap.pixels = pixels;
    bitmap.mask = mask;
    return bitmap;
}

CaptionSemaphore ScreenLock() {
    return g_lock;
}

// The lock is held as long as the object lives, so pointers from Indexes and Mask must not be used
// after its scope ends.
ScreenAccess::ScreenAccess() : lock_(g_lock) {}

uint8_t *ScreenAccess::Indexes() {
    return g_indexes;
}

uint8_t *ScreenAccess::Mask() {
    return g_mask;
}

void ClearScreen() {
    ScreenAccess screen;
    if (g_indexes != nullptr && g_mask != nullptr) {
        std::memset(g_indexes, 0, kPlaneBytes);
        std::memset(g_mask, 0, kPlaneBytes);
    }
}

void SendScreen() {
    ScreenAccess screen;
    if (g_indexes == nullptr || g_mask == nullptr) {
        return;
    }
    // The bitmap only points at the planes and copies nothing, so the lock has to stay held until
    // the draw call returns. The spare bytes lie outside width x height.
    Bitmap_T bitmap = GlyphBitmap(kPageWidth, kBodyHeight, g_indexes, g_mask);
    draw::Bitmap(0, 0, 0, kBodyTop, &bitmap);
}

} // namespace tavello::caption::teletext
