// The end of a display set: each visible region of the page becomes a PNG
// image in a display item, timed by the page's PTS.
#include "play/caption/display_items.h"
#include "subtitle_clut.h"
#include "subtitle_context.h"
#include "subtitle_display.h"
#include "subtitle_png.h"

namespace tavello::caption::subtitle {
namespace {

// Binds the visible regions to the page's regions by id. The first one not
// found leaves it and every later one unbound.
void BindVisibleRegions(PlanningPage &page) {
    bool binding = true;
    for (VisibleRegion *visible = page.visible; visible != nullptr; visible = visible->next) {
        Region *region = binding ? FindRegion(page.regions, visible->regionId) : nullptr;
        binding = region != nullptr;
        visible->bound = region;
    }
}

// Converts the entries the CLUT set at its current version into the palette;
// a table still at its defaults leaves the palette as it is.
bool LoadPalette(const Region &region) {
    const Clut *clut = region.clut;
    uint32_t entries = ClutEntries(region.depth);
    if (clut == nullptr || entries == 0) {
        return false;
    }
    ClutTable table = ClutTableFor(region.depth);
    if (clut->isDefault[table]) {
        return true;
    }
    const ClutEntry *colours = clut->tables[table];
    for (uint32_t i = 0; i < entries; ++i) {
        if (colours[i].version == clut->version) {
            display::ConvertClutEntry(i, colours[i].colour);
        }
    }
    return true;
}

bool BuildImage(const Region &region, uint8_t **image, uint32_t *size) {
    if (!LoadPalette(region) || region.area->drawn == 0) {
        return false;
    }
    SubtitleImageSource source{PixelsOf(region.area), region.width, region.height, region.depth,
                               palette::Entries()};
    return subtitleBitmapToPng(&source, image, size) == 0;
}

} // namespace

void Notify_PCS() {
    DecoderContext &context = Context();
    PlanningPage &page = context.page;
    BindVisibleRegions(page);
    if (context.displayEnabled != 1) {
        return;
    }
    // A page that began an epoch clears what is shown before its first image;
    // the images of a page that continues it are drawn over what is shown.
    bool clearFirst = page.state == kPageBeginsEpoch;
    for (VisibleRegion *visible = page.visible; visible != nullptr; visible = visible->next) {
        SubtitleDisplayItem item{};
        if (visible->bound == nullptr ||
            !BuildImage(*visible->bound, &item.m_pbImage, &item.m_dwImageSize)) {
            continue;
        }
        display::SetItemPts(&item, page.pts);
        item.m_dwTimeoutMs = page.timeout;
        item.m_wX = visible->x;
        item.m_wY = visible->y;
        item.m_wDisplayWidth = page.displayWidth;
        item.m_wDisplayHeight = page.displayHeight;
        item.m_bPending = 1;
        item.m_bClear = clearFirst ? 1 : 0;
        clearFirst = false;
        DisplayItem_Put(&item);
    }
}

} // namespace tavello::caption::subtitle
