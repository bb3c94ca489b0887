// Builds DVB subtitle segments, their pixel data and the PES packets that
// carry them, for the tests of the subtitle decoder and the demo band.
#ifndef TAVELLO_STREAMKIT_DVBSUB_BUILDER_H
#define TAVELLO_STREAMKIT_DVBSUB_BUILDER_H

#include "streamkit/section_builder.h"

#include <array>
#include <optional>
#include <vector>

namespace tavello::streamkit::dvbsub {

// Page states of a page composition.
enum PageState : uint8_t { kNormalCase = 0, kAcquisitionPoint = 1, kModeChange = 2 };

// region_depth codes.
enum DepthCode : uint8_t { k2Bit = 1, k4Bit = 2, k8Bit = 3 };

struct PageRegion {
    uint8_t regionId;
    uint16_t x;
    uint16_t y;
};

struct Page {
    uint16_t pageId = 1;
    uint8_t timeoutSeconds = 5;
    uint8_t version = 0;
    uint8_t state = kAcquisitionPoint;
    std::vector<PageRegion> regions;
};

struct RegionObject {
    uint16_t objectId;
    uint16_t x;
    uint16_t y;
    uint8_t type = 0;     // 0 bitmap; others carry two pixel codes
    uint8_t provider = 0; // 1: ROM object
};

struct Region {
    uint16_t pageId = 1;
    uint8_t regionId = 0;
    uint8_t version = 0;
    bool fill = false;
    uint16_t width = 0;
    uint16_t height = 0;
    uint8_t compatibilityCode = k2Bit;
    uint8_t depthCode = k2Bit;
    uint8_t clutId = 0;
    uint8_t code8 = 0;
    uint8_t code4 = 0;
    uint8_t code2 = 0;
    std::vector<RegionObject> objects;
};

// The tables a CLUT entry is set in.
enum ClutTables : uint8_t { kIn2Bit = 0x80, kIn4Bit = 0x40, kIn8Bit = 0x20 };

struct ClutEntry {
    uint8_t id;
    uint8_t tables; // ClutTables or-ed
    bool fullRange = true;
    uint8_t y;
    uint8_t cr;
    uint8_t cb;
    uint8_t t;
};

struct Clut {
    uint16_t pageId = 1;
    uint8_t clutId = 0;
    uint8_t version = 0;
    std::vector<ClutEntry> entries;
};

// Pixel data sub-blocks of an object, built piece by piece. The code strings
// are encoded with single pixels and every run form the standard offers.
class PixelData {
public:
    PixelData &Codes2(const std::vector<uint8_t> &pixels);
    PixelData &Codes4(const std::vector<uint8_t> &pixels);
    PixelData &Codes8(const std::vector<uint8_t> &pixels);
    PixelData &Map2To4(const std::array<uint8_t, 4> &map);
    PixelData &Map2To8(const std::array<uint8_t, 4> &map);
    PixelData &Map4To8(const std::array<uint8_t, 16> &map);
    PixelData &EndOfLine();
    // A segment header of six bytes in the middle of the data, which the
    // decoder passes over.
    PixelData &InsertedHeader();
    PixelData &Raw(const Bytes &bytes);
    const Bytes &bytes() const { return bytes_; }

private:
    Bytes bytes_;
};

struct Object {
    uint16_t pageId = 1;
    uint16_t objectId = 0;
    uint8_t version = 0;
    uint8_t coding = 0; // 1: string of characters
    bool nonModifyingColour = false;
    Bytes top;
    Bytes bottom; // empty: the top field serves both
};

Bytes PageComposition(const Page &page);
Bytes RegionComposition(const Region &region);
Bytes ClutDefinition(const Clut &clut);
Bytes ObjectData(const Object &object);
// Sizes are the display's pixel counts (the segment carries them less one).
Bytes DisplayDefinition(uint16_t pageId, uint16_t width, uint16_t height);
Bytes EndOfDisplaySet(uint16_t pageId);
// Any segment: sync byte, type, page id, length, body.
Bytes Segment(uint8_t type, uint16_t pageId, const Bytes &body);

// An object drawn line by line: each line's pixel codes as a code string of
// the depth, even lines in the top field and odd lines in the bottom one.
Object LinesObject(uint16_t pageId, uint8_t depthCode,
                   const std::vector<std::vector<uint8_t>> &lines);

// A subtitle PES packet: private stream 1 with aligned data, the subtitle
// data identifier and stream id, the segments and the end marker.
Bytes SubtitlePes(std::optional<uint64_t> pts, const std::vector<Bytes> &segments);

} // namespace tavello::streamkit::dvbsub

#endif
