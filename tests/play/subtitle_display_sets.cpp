/*
 * Builds DVB subtitle PES packets from a plain description of one region, and reads back what the
 * decoder produced. Segments turns a OneRegionSet into the segments that SetPes wraps with a PTS.
 * On the other side, TakeAllItems empties the display ring and RegionIndexes unpacks a region's
 * pixel memory.
 */
#include "subtitle_display_sets.h"

#include "runtime/sm_heap.h"
#include "subtitle_buffers.h"

namespace tavello::test {
namespace {

// A PTS has 33 bits, so 2^40 is later than any of them.
constexpr uint64_t kAnyTime = uint64_t{1} << 40;

} // namespace

dvbsub::Region RegionOf(const OneRegionSet &set) {
    dvbsub::Region region;
    region.pageId = set.pageId;
    region.regionId = set.regionId;
    region.width = set.width;
    region.height = set.height;
    region.depthCode = set.depthCode;
    region.clutId = set.clutId;
    region.objects = {{0, 0, 0}};
    return region;
}

std::vector<Bytes> Segments(const OneRegionSet &set) {
    dvbsub::Page page;
    page.pageId = set.pageId;
    page.version = set.pageVersion;
    page.state = set.pageState;
    page.timeoutSeconds = set.timeoutSeconds;
    // The region's position belongs to the page composition, which is why RegionOf does not use x
    // and y.
    page.regions = {{set.regionId, set.x, set.y}};
    dvbsub::Clut clut;
    clut.pageId = set.pageId;
    clut.clutId = set.clutId;
    clut.entries = set.clut;
    return {dvbsub::PageComposition(page), dvbsub::RegionComposition(RegionOf(set)),
            dvbsub::ClutDefinition(clut),
            dvbsub::ObjectData(LinesObject(set.pageId, set.depthCode, set.lines)),
            dvbsub::EndOfDisplaySet(set.pageId)};
}

Bytes SetPes(const OneRegionSet &set, uint64_t pts) {
    return dvbsub::SubtitlePes(pts, Segments(set));
}

Bytes PrimingPes(uint16_t pageId) {
    dvbsub::Page page;
    page.pageId = pageId;
    // 15 is the highest value of the four-bit version field and differs from the pageVersion 0 a
    // OneRegionSet starts with.
    page.version = 15;
    return dvbsub::SubtitlePes(1, {dvbsub::PageComposition(page), dvbsub::EndOfDisplaySet(pageId)});
}

std::vector<TakenItem> TakeAllItems() {
    std::vector<TakenItem> items;
    SubtitleDisplayItem item{};
    while (DisplayItem_Get(kAnyTime, &item) != 0) {
        Bytes png(item.m_pbImage, item.m_pbImage + item.m_dwImageSize);
        // The image belongs to the caller once the item is taken. It is freed after the copy, and
        // the pointer is cleared so that the stored item does not refer to freed memory.
        SM_Free(item.m_pbImage);
        item.m_pbImage = nullptr;
        uint64_t pts = uint64_t{item.m_dwPtsHigh} << 32 | item.m_dwPtsLow;
        items.push_back(TakenItem{item, std::move(png), pts});
    }
    return items;
}

std::vector<uint8_t> RegionIndexes(const tavello::caption::subtitle::Region &region) {
    std::vector<uint8_t> indexes;
    const uint8_t *packed = tavello::caption::subtitle::PixelsOf(region.area);
    uint32_t perByte = 8u / region.depth;
    uint32_t mask = (1u << region.depth) - 1;
    for (uint64_t i = 0; i < uint64_t{region.width} * region.height; ++i) {
        // The leftmost pixel is in the highest bits. At depth 2 a byte holds four pixels, so pixel
        // 1 is shifted by 8 - 2 * 2 = 4, and 0b00011011 gives 1. The index i runs on across rows,
        // as they have no padding.
        uint32_t shift = 8u - region.depth * (static_cast<uint32_t>(i % perByte) + 1);
        indexes.push_back(static_cast<uint8_t>(packed[i / perByte] >> shift & mask));
    }
    return indexes;
}

} // namespace tavello::test
