// Ready-made display sets for the caption tests: one region drawn line by
// line by one object, with its CLUT.
#ifndef TAVELLO_TESTS_PLAY_SUBTITLE_DISPLAY_SETS_H
#define TAVELLO_TESTS_PLAY_SUBTITLE_DISPLAY_SETS_H

#include "play/caption/display_items.h"
#include "streamkit/dvbsub_builder.h"
#include "subtitle_records.h"

#include <optional>
#include <vector>

namespace tavello::test {

using namespace tavello::streamkit;

struct OneRegionSet {
    uint16_t pageId = 1;
    uint8_t pageVersion = 0;
    uint8_t pageState = dvbsub::kAcquisitionPoint;
    uint8_t timeoutSeconds = 5;
    uint8_t regionId = 0;
    uint16_t x = 10;
    uint16_t y = 20;
    uint16_t width = 8;
    uint16_t height = 2;
    uint8_t depthCode = dvbsub::k4Bit;
    uint8_t clutId = 0;
    // Pixel codes of each line, coded in the region's depth.
    std::vector<std::vector<uint8_t>> lines = {{1, 1, 2, 2, 3, 3, 0, 0}, {0, 0, 3, 3, 2, 2, 1, 1}};
    std::vector<dvbsub::ClutEntry> clut = {
        {1, dvbsub::kIn2Bit | dvbsub::kIn4Bit | dvbsub::kIn8Bit, true, 235, 128, 128, 0},
        {2, dvbsub::kIn2Bit | dvbsub::kIn4Bit | dvbsub::kIn8Bit, true, 16, 128, 128, 0},
        {3, dvbsub::kIn2Bit | dvbsub::kIn4Bit | dvbsub::kIn8Bit, true, 81, 90, 240, 0x40},
    };
};

// The set's region, with its one object at the region's origin.
dvbsub::Region RegionOf(const OneRegionSet &set);

// Page, region, CLUT, object data and end of display set.
std::vector<Bytes> Segments(const OneRegionSet &set);
Bytes SetPes(const OneRegionSet &set, uint64_t pts);

// An acquisition point without regions and its end of display set: after
// it, the decoder shows the display sets that follow.
Bytes PrimingPes(uint16_t pageId);

// The object's pixel data for the lines, top field (even lines) and bottom
// field (odd lines), in codes of the depth.
using dvbsub::LinesObject;

// A display item taken from the ring, its image copied out and freed.
struct TakenItem {
    SubtitleDisplayItem item; // m_pbImage is null
    Bytes png;
    uint64_t pts;
};

// Every display item waiting in the ring, whatever its time.
std::vector<TakenItem> TakeAllItems();

// The pixel codes of a region of the decoder, row after row.
std::vector<uint8_t> RegionIndexes(const tavello::caption::subtitle::Region &region);

} // namespace tavello::test

#endif
