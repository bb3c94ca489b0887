// The header checks and segment walk of subtitle PES packets, the segment
// dispatch, and the two small segments: display definition and end of
// display set.
#include "subtitle_segments.h"

#include "mpegts/byte_span.h"
#include "mpegts/pes.h"
#include "play/caption/subtitle_decoder.h"
#include "subtitle_context.h"

#include <algorithm>

namespace tavello::caption::subtitle {
namespace {

// The segment header and segment_type values: EN 300 743 clause 7.2.
constexpr uint8_t kSyncByte = 0x0F;
constexpr uint32_t kSegmentHeader = 6;

enum SegmentType : uint8_t {
    kPageComposition = 0x10,
    kRegionComposition = 0x11,
    kClutDefinition = 0x12,
    kObjectData = 0x13,
    kDisplayDefinition = 0x14,
    kEndOfDisplaySetSegment = 0x80,
};

// Every value the display size can take fits the 16-bit fields it goes to.
uint16_t DisplayExtent(uint16_t largestCoordinate) {
    return static_cast<uint16_t>(std::min<uint32_t>(largestCoordinate + 1u, UINT16_MAX));
}

// False when the segment fails its own checks. A segment of a type this
// decoder does not use (disparity signalling, alternative CLUT, private data,
// stuffing and the reserved values) is passed over whole.
bool Dispatch(uint8_t type, uint16_t pageId, const uint8_t *body, uint32_t length) {
    switch (type) {
    case kPageComposition:
        return ProcessPageComposition(pageId, body, length);
    case kRegionComposition:
        return ProcessRegionComposition(body, length);
    case kClutDefinition:
        return ProcessClutDefinition(body, length);
    case kObjectData:
        return ProcessObjectData(body, length);
    case kDisplayDefinition:
        return ProcessDisplayDefinition(body, length);
    case kEndOfDisplaySetSegment:
        return ProcessEndOfDisplaySet(body, length);
    default:
        return true;
    }
}

} // namespace

// The display definition gives the largest pixel coordinates of the display.
bool ProcessDisplayDefinition(const uint8_t *body, uint32_t length) {
    mpegts::ByteSpan in{body, length};
    if (!in.has(5)) {
        return true;
    }
    in.skip(1); // version and window flag; the window is not used
    DecoderContext &context = Context();
    context.displayWidth = DisplayExtent(in.readU16());
    context.displayHeight = DisplayExtent(in.readU16());
    return true;
}

bool ProcessEndOfDisplaySet(const uint8_t * /*body*/, uint32_t /*length*/) {
    EndDisplaySet();
    return true;
}

void EndDisplaySet() {
    DecoderContext &context = Context();
    context.edsSeen = kEdsSeen;
    context.displaySetOpen = false;
    switch (context.mode) {
    case kAcquisition:
        context.page.regions = Composition().regions;
        Notify_PCS();
        context.mode = kNormalMode;
        break;
    case kModeChangeMode:
        Notify_PCS();
        context.mode = kNormalMode;
        break;
    case kNormalMode:
        Notify_PCS();
        break;
    default:
        break;
    }
}

// A segment that is not whole is an error like any failed segment: the
// decoder waits for the next acquisition point.
void ProcessSegment(const uint8_t *segment, uint32_t size) {
    bool whole = segment != nullptr && size >= kSegmentHeader && segment[0] == kSyncByte &&
                 (segment[4] << 8 | segment[5]) + kSegmentHeader == size;
    uint16_t pageId = whole ? static_cast<uint16_t>(segment[2] << 8 | segment[3]) : 0;
    if (!whole || !Dispatch(segment[1], pageId, segment + kSegmentHeader, size - kSegmentHeader)) {
        Context().mode = kStarting;
    }
}

namespace {

// PES packet format: EN 300 743 clause 6; the data field: clause 7.1.
constexpr uint8_t kDataAlignment = 0x04;
constexpr uint8_t kSubtitleDataIdentifier = 0x20;
constexpr uint8_t kSubtitleStreamId = 0x00;
constexpr uint32_t kPayloadPrefix = 2; // data identifier and stream id

} // namespace

bool ReadPesPayload(const uint8_t *data, uint32_t length, PesPayload *payload) {
    if (data == nullptr || length < mpegts::pes::kOptionalHeader ||
        !mpegts::pes::HasStartCode(data) || data[3] != mpegts::pes::kPrivateStream1 ||
        (data[6] & kDataAlignment) == 0) {
        return false;
    }
    // The packet's own length must lie within what was received, and the
    // payload within the packet.
    uint32_t total = mpegts::pes::PacketLength(data) + mpegts::pes::kFixedHeader;
    uint32_t offset = mpegts::pes::kOptionalHeader + mpegts::pes::HeaderDataLength(data);
    bool hasPts = mpegts::pes::HasPts(data);
    if (total > length || offset + kPayloadPrefix > total ||
        (hasPts && offset < mpegts::pes::kPtsOffset + mpegts::pes::kPtsBytes)) {
        return false;
    }
    const uint8_t *start = data + offset;
    if (start[0] != kSubtitleDataIdentifier || start[1] != kSubtitleStreamId) {
        return false;
    }
    payload->pts = hasPts ? mpegts::pes::ReadTimeStamp(data + mpegts::pes::kPtsOffset) : 0;
    payload->segments = start + kPayloadPrefix;
    payload->length = total - offset - kPayloadPrefix;
    return true;
}

uint32_t WalkSegments(const PesPayload &payload, SegmentVisitor visit, void *context) {
    uint16_t composition = CompositionPageId();
    uint16_t ancillary = AncillaryPageId();
    const uint8_t *segment = payload.segments;
    uint32_t remaining = payload.length;
    uint32_t visited = 0;
    while (remaining >= kSegmentHeader && segment[0] == kSyncByte) {
        uint32_t size = (segment[4] << 8 | segment[5]) + kSegmentHeader;
        if (size > remaining) {
            break;
        }
        uint16_t pageId = static_cast<uint16_t>(segment[2] << 8 | segment[3]);
        if (pageId == composition || pageId == ancillary) {
            if (!visit(context, segment, size)) {
                break;
            }
            ++visited;
        }
        segment += size;
        remaining -= size;
    }
    return visited;
}

} // namespace tavello::caption::subtitle
