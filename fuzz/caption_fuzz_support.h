// What the caption module's fuzz targets share: the module started once, the
// packets of an input cut by their 16-bit length prefixes, and an empty
// display-item ring after each packet.
#ifndef TAVELLO_FUZZ_CAPTION_FUZZ_SUPPORT_H
#define TAVELLO_FUZZ_CAPTION_FUZZ_SUPPORT_H

#include <cstddef>
#include <cstdint>

namespace tavello::fuzz {

// Starts the runtime and the caption glue the first time; aborts when that
// fails.
void StartCaptionModule();

// Hands each packet of data to decode (each preceded by its length in 16
// bits, cut to what is left) and drops the display items it queued.
void ForEachPacket(const uint8_t *data, size_t size, int (*decode)(const uint8_t *, uint32_t));

} // namespace tavello::fuzz

#endif
