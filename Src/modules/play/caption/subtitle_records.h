// The records of the DVB subtitle decoder: what one epoch keeps (regions,
// CLUTs) and what one display set adds (object references and placements),
// and the page being composed.
#ifndef TAVELLO_PLAY_CAPTION_SUBTITLE_RECORDS_H
#define TAVELLO_PLAY_CAPTION_SUBTITLE_RECORDS_H

#include <stdint.h>

namespace tavello::caption::subtitle {

// Colour of a CLUT entry: Y, Cr, Cb and T (transparency) from the most
// significant byte down. CLUTs: EN 300 743 clause 7.2.4 (CLUT definition
// segment).
struct ClutEntry {
    uint16_t version; // CLUT version at which it was last set; 0xFFFF: default
    uint16_t spare;
    uint32_t colour;
};

// The three tables of a CLUT, by entry size.
enum ClutTable { kClut2Bit = 0, kClut4Bit = 1, kClut8Bit = 2, kClutTables = 3 };

struct Clut {
    uint8_t id;
    uint8_t version;
    bool isDefault[kClutTables];
    ClutEntry *tables[kClutTables];
    Clut *next;
};

// The object references of a region: EN 300 743 clause 7.2.3.
struct ObjectRef {
    uint16_t objectId;
    uint16_t x;
    uint16_t y;
    ObjectRef *next;
};

// The head of a region's pixel area in the pixel buffer; the packed pixels
// follow it, rows without gaps, leftmost pixel in the high bits.
struct PixelArea {
    uint8_t drawn; // 1 once filled or drawn into
    uint8_t depth;
    uint8_t spare[10];
};

// EN 300 743 clause 7.2.3 (region composition segment).
struct Region {
    uint8_t id;
    uint8_t version;
    uint8_t depth; // bits per pixel: 2, 4 or 8
    uint16_t width;
    uint16_t height;
    ObjectRef *objects;
    Clut *clut;
    PixelArea *area;
    Region *next; // newest first
};

// Where one field of an object is written in one region.
struct Placement {
    Region *region;
    uint16_t firstLine;
    uint16_t x;
    uint32_t line;   // region line being written
    uint32_t column; // next pixel of that line
    Placement *next;
};

// The region list of a page: EN 300 743 clause 7.2.2.
struct VisibleRegion {
    uint8_t regionId;
    Region *bound;
    uint16_t x; // address on the display
    uint16_t y;
    VisibleRegion *next; // by vertical address
};

// Page states as the page composition carries them (page_state, EN 300 743
// clause 7.2.2).
enum PageState : uint8_t {
    kNormalCase = 0,
    kAcquisitionPoint = 1,
    kModeChange = 2,
    kReservedState = 3,
};

// What the planning page keeps as its state.
constexpr uint8_t kPageBeginsEpoch = 1;
constexpr uint8_t kPageContinuesEpoch = 3;

struct PlanningPage {
    uint16_t pageId;
    uint8_t state; // kPageBeginsEpoch or kPageContinuesEpoch
    uint8_t version;
    uint32_t timeout; // milliseconds once an end of display set was seen
    uint64_t pts;
    uint16_t displayWidth;
    uint16_t displayHeight;
    VisibleRegion *visible;
    Region *regions;
};

} // namespace tavello::caption::subtitle

#endif
