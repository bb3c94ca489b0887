// The state of the DVB subtitle decoder, one per process. The segment
// processors use it on the subtitle task under the subtitle lock.
#ifndef TAVELLO_PLAY_CAPTION_SUBTITLE_CONTEXT_H
#define TAVELLO_PLAY_CAPTION_SUBTITLE_CONTEXT_H

#include "subtitle_buffers.h"
#include "subtitle_records.h"

#include <stdint.h>

namespace tavello::caption::subtitle {

// Where the decoder stands in the stream.
enum AcquisitionMode : uint8_t {
    kStarting = 0,    // waiting for an acquisition point
    kAcquisition = 1, // a new epoch is being built
    kModeChangeMode = 2,
    kNormalMode = 3, // the epoch continues
};

enum EndOfDisplaySet : uint8_t {
    kNoEdsYet = 1,
    kEdsSeen = 2,
};

// The display size without a display definition segment (EN 300 743 clause
// 7.2.1).
constexpr uint16_t kDefaultDisplayWidth = 720;
constexpr uint16_t kDefaultDisplayHeight = 576;
constexpr uint8_t kMaxDisplayDepth = 8;

struct DecoderContext {
    uint64_t pts; // of the PES whose segments are being processed
    uint8_t displayEnabled;
    uint8_t largeBuffers;
    uint8_t edsSeen;
    uint8_t mode; // AcquisitionMode
    // A page composition began a display set whose end segment has not
    // come yet.
    bool displaySetOpen;
    uint32_t epochCounter;
    uint16_t displayWidth;
    uint16_t displayHeight;
    uint8_t maxDisplayDepth;
    BufferPair *current;
    PlanningPage page;
};

DecoderContext &Context();
CompositionBuffer &Composition();
PixelBuffer &Pixels();

// Empties the other buffer pair and makes it current.
void EpochReset();
// The first region of the list with the id; null when none has it.
Region *FindRegion(Region *list, uint8_t id);

// The two buffer pairs; the epoch counter's lowest bit picks the current one.
BufferPair *BufferPairs();

uint16_t CompositionPageId();
uint16_t AncillaryPageId();
void SetPageIds(uint16_t composition, uint16_t ancillary);

// The segment processors; each gets the segment body (after the six header
// bytes) and returns false on an error that sends the decoder back to
// waiting for an acquisition point.
bool ProcessPageComposition(uint16_t pageId, const uint8_t *body, uint32_t length);
bool ProcessRegionComposition(const uint8_t *body, uint32_t length);
bool ProcessClutDefinition(const uint8_t *body, uint32_t length);
bool ProcessObjectData(const uint8_t *body, uint32_t length);
bool ProcessDisplayDefinition(const uint8_t *body, uint32_t length);
bool ProcessEndOfDisplaySet(const uint8_t *body, uint32_t length);
// Ends the display set being built and hands it on, as an end segment does;
// also run when the next page begins before the end segment came.
void EndDisplaySet();

// Hands the planning page's visible regions to the display.
void Notify_PCS();

} // namespace tavello::caption::subtitle

#endif
