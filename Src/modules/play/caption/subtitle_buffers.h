// The memory of one epoch: a composition buffer for the records of the epoch
// (taken upwards) and of the display set (taken downwards), and a pixel
// buffer for the regions' pixel areas. Records are never freed one by one:
// a display set ends by resetting its pointer, an epoch by emptying all. The
// buffer memory model: EN 300 743 clause 5.2.
#ifndef TAVELLO_PLAY_CAPTION_SUBTITLE_BUFFERS_H
#define TAVELLO_PLAY_CAPTION_SUBTITLE_BUFFERS_H

#include "subtitle_records.h"

#include <stddef.h>
#include <stdint.h>

namespace tavello::caption::subtitle {

constexpr uint32_t kCompositionBufferSize = 20480;
constexpr uint32_t kVisibleRegionSlots = 50;
constexpr uint32_t kVisibleRegionSize = 16;
// What the epoch and the display set share; the ring of visible regions
// takes the rest.
constexpr uint32_t kEpochBufferSize =
    kCompositionBufferSize - kVisibleRegionSlots * kVisibleRegionSize;
// Room for the regions of a full-HD display at 8 bits per pixel. (A buffer
// sized for standard definition cannot hold the four full-width regions that
// HD subtitle services define for each epoch, and would refuse every one of
// their display sets.)
constexpr uint32_t kPixelBufferSize = 1920 * 1080;

// The size each record counts with against the buffer's budget.
constexpr uint32_t kRegionSize = 24;
constexpr uint32_t kClutSize = 24;
constexpr uint32_t kObjectRefSize = 12;
constexpr uint32_t kPlacementSize = 32;
constexpr uint32_t kClutEntrySize = 8;

class CompositionBuffer {
public:
    bool Create();
    void Empty();
    void EmptyDisplaySet();

    // Null when the budget does not allow the record.
    Region *NewRegion();
    Clut *NewClut();
    ClutEntry *NewClutTable(uint32_t entries);
    ObjectRef *NewObjectRef();
    Placement *NewPlacement();

    // Where the display set stands, to return to it later.
    struct Mark {
        uint32_t counted;
        size_t top;
    };
    Mark DisplaySetMark() const { return Mark{displaySetBytes_, top_}; }
    void ReturnTo(const Mark &mark);

    // The next slot of the visible-region ring; Rewind starts a page's list
    // from the first slot again.
    VisibleRegion *NextVisibleSlot();
    void RewindVisibleSlots() { nextVisible_ = 0; }

    Region *regions = nullptr; // of the epoch, newest first
    Clut *cluts = nullptr;

private:
    void *TakeUp(uint32_t counted, size_t bytes);
    void *TakeDown(uint32_t counted, size_t bytes);
    bool Fits(uint32_t counted) const;

    uint8_t *arena_ = nullptr;
    size_t bottom_ = 0; // native bytes taken upwards
    size_t top_ = 0;    // native offset of the lowest record taken downwards
    uint32_t epochBytes_ = 0;
    uint32_t displaySetBytes_ = 0;
    VisibleRegion *visible_ = nullptr;
    uint32_t nextVisible_ = 0;
};

class PixelBuffer {
public:
    bool Create();
    void Empty() { used_ = 0; }
    // An area of the given pixel bytes behind its head, or null when the
    // buffer has no room left for it.
    PixelArea *NewArea(uint64_t pixelBytes);

private:
    uint8_t *memory_ = nullptr;
    uint64_t used_ = 0;
};

struct BufferPair {
    CompositionBuffer composition;
    PixelBuffer pixels;
};

inline uint8_t *PixelsOf(PixelArea *area) {
    return reinterpret_cast<uint8_t *>(area + 1);
}

} // namespace tavello::caption::subtitle

#endif
