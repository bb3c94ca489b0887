// The decoder's context, its two buffer pairs and the page ids it decodes.
#include "subtitle_context.h"

#include <atomic>

namespace tavello::caption::subtitle {
namespace {

DecoderContext g_context{};
BufferPair g_pairs[2];
// Read by the PES entry on the PES filter task while the glue may set them.
std::atomic<uint16_t> g_compositionPageId{0};
std::atomic<uint16_t> g_ancillaryPageId{0};

} // namespace

DecoderContext &Context() {
    return g_context;
}

CompositionBuffer &Composition() {
    return g_context.current->composition;
}

PixelBuffer &Pixels() {
    return g_context.current->pixels;
}

BufferPair *BufferPairs() {
    return g_pairs;
}

void EpochReset() {
    ++g_context.epochCounter;
    g_context.current = &g_pairs[g_context.epochCounter & 1];
    g_context.current->composition.Empty();
    g_context.current->pixels.Empty();
}

Region *FindRegion(Region *list, uint8_t id) {
    for (Region *region = list; region != nullptr; region = region->next) {
        if (region->id == id) {
            return region;
        }
    }
    return nullptr;
}

uint16_t CompositionPageId() {
    return g_compositionPageId;
}

uint16_t AncillaryPageId() {
    return g_ancillaryPageId;
}

void SetPageIds(uint16_t composition, uint16_t ancillary) {
    g_compositionPageId = composition;
    g_ancillaryPageId = ancillary;
}

} // namespace tavello::caption::subtitle
