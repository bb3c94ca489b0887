/*
 * Brings the caption module up once per process and feeds it an input packet by packet, emptying
 * the display queue after each so that images don't pile up.
 */
#include "caption_fuzz_support.h"

#include "play/caption/display_items.h"
#include "play/caption_glue.h"
#include "runtime/sm.h"

#include <cstdlib>

namespace tavello::fuzz {
namespace {

bool Start() {
    // The runtime comes up before the caption glue.
    SM_Init();
    return ST_Init() == 0;
}

// Drops the images the packet queued, so the next one starts empty.
void DropItems() {
    SubtitleDisplayItem item{};
    while (DisplayItem_Get(uint64_t{1} << 40, &item) != 0) {
        // The image of a fetched item is the caller's to free.
        SM_Free(item.m_pbImage);
    }
}

} // namespace

void StartCaptionModule() {
    static const bool started = Start();
    if (!started) {
        std::abort();
    }
}

void ForEachPacket(const uint8_t *data, size_t size, int (*decode)(const uint8_t *, uint32_t)) {
    size_t at = 0;
    // A single byte left over is ignored. Bytes 00 05 AA announce 5 bytes, so decode gets the 1
    // that is there.
    while (at + 2 <= size) {
        size_t length = SM_ReadU16BE(data + at);
        at += 2;
        if (length > size - at) {
            length = size - at;
        }
        decode(data + at, static_cast<uint32_t>(length));
        at += length;
        DropItems();
    }
}

} // namespace tavello::fuzz
