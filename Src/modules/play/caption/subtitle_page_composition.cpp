// Page composition: where the decoder stands in the stream (starting, a new
// epoch, the epoch going on) and which regions the page shows where.
#include "mpegts/byte_span.h"
#include "subtitle_context.h"

namespace tavello::caption::subtitle {
namespace {

constexpr uint32_t kMsPerSecond = 1000;
constexpr uint32_t kVisibleRegionEntry = 6;

// The mode a page of the given state leads to from the current mode; the
// starting mode also stands for "ignore the page".
uint8_t NextMode(uint8_t current, uint8_t state) {
    bool epochGoesOn = current == kAcquisition || current == kNormalMode;
    if (current != kStarting && !epochGoesOn) {
        return kStarting;
    }
    if (state == kAcquisitionPoint || state == kModeChange) {
        return kAcquisition;
    }
    if (state == kNormalCase && epochGoesOn) {
        return kNormalMode;
    }
    return kStarting;
}

// Links the slot in by ascending vertical address, before any entry with the
// same address.
void InsertByVerticalAddress(PlanningPage &page, VisibleRegion *slot) {
    VisibleRegion **link = &page.visible;
    while (*link != nullptr && (*link)->y < slot->y) {
        link = &(*link)->next;
    }
    slot->next = *link;
    *link = slot;
}

// Reads the page's region entries. With bind set, each must name a region of
// the epoch and is bound to it at once; entries that do not are skipped.
void ReadVisibleRegions(mpegts::ByteSpan &in, PlanningPage &page, bool bind) {
    CompositionBuffer &buffer = Composition();
    buffer.RewindVisibleSlots();
    while (in.has(kVisibleRegionEntry)) {
        uint8_t regionId = in.readU8();
        in.skip(1);
        uint16_t x = in.readU16();
        uint16_t y = in.readU16();
        Region *region = bind ? FindRegion(buffer.regions, regionId) : nullptr;
        if (bind && region == nullptr) {
            continue;
        }
        VisibleRegion *slot = buffer.NextVisibleSlot();
        if (slot == nullptr) {
            return; // the ring holds no more regions of one page
        }
        *slot = VisibleRegion{regionId, region, x, y, nullptr};
        InsertByVerticalAddress(page, slot);
    }
}

void StartAcquisitionPage(mpegts::ByteSpan &in, uint16_t pageId, uint8_t timeout, uint8_t version) {
    DecoderContext &context = Context();
    EpochReset();
    PlanningPage &page = context.page;
    page = PlanningPage{};
    page.pageId = pageId;
    page.state = kPageBeginsEpoch;
    page.version = version;
    page.timeout = timeout;
    page.displayWidth = context.displayWidth;
    page.displayHeight = context.displayHeight;
    // Before the first end of display set the stream's timing is not trusted
    // yet: the page shows nothing.
    if (context.edsSeen == kEdsSeen) {
        page.pts = context.pts;
        page.timeout = timeout * kMsPerSecond;
        ReadVisibleRegions(in, page, false);
    }
}

void ContinuePage(mpegts::ByteSpan &in, uint16_t pageId, uint8_t timeout, uint8_t version,
                  uint8_t state) {
    DecoderContext &context = Context();
    CompositionBuffer &buffer = Composition();
    buffer.EmptyDisplaySet();
    for (Region *region = buffer.regions; region != nullptr; region = region->next) {
        region->objects = nullptr;
    }
    PlanningPage &page = context.page;
    if (version == page.version) {
        return; // obsolete: the stored page stays as it is
    }
    page.pageId = pageId;
    page.pts = context.pts;
    page.timeout = timeout * kMsPerSecond;
    page.state = state;
    page.version = version;
    page.visible = nullptr;
    ReadVisibleRegions(in, page, true);
}

} // namespace

bool ProcessPageComposition(uint16_t pageId, const uint8_t *body, uint32_t length) {
    mpegts::ByteSpan in{body, length};
    if (!in.has(2)) {
        return true;
    }
    uint8_t timeout = in.readU8();
    uint8_t flags = in.readU8();
    uint8_t version = flags >> 4;
    uint8_t state = (flags >> 2) & 0x03;

    DecoderContext &context = Context();
    // Some broadcasts send no end segment: a display set then ends where
    // the next page begins, and is shown.
    if (context.displaySetOpen) {
        EndDisplaySet();
    }
    uint8_t previous = context.mode;
    uint8_t next = NextMode(previous, state);
    if (next == kStarting) {
        context.epochCounter = 0;
        return true;
    }
    context.mode = next;
    context.displaySetOpen = true;
    // A page that follows a page which began an epoch before any end of
    // display set was seen still begins it.
    uint8_t storedState = kPageContinuesEpoch;
    if (previous == kAcquisition) {
        context.page.regions = Composition().regions;
        if (context.edsSeen == kNoEdsYet) {
            storedState = kPageBeginsEpoch;
        }
    }
    if (next == kAcquisition) {
        StartAcquisitionPage(in, pageId, timeout, version);
    } else {
        ContinuePage(in, pageId, timeout, version, storedState);
    }
    return true;
}

} // namespace tavello::caption::subtitle
