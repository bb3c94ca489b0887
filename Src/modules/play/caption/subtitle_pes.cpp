// Header checks and the segment walk of subtitle PES packets.
#include "subtitle_pes.h"

#include "mpegts/pes.h"
#include "subtitle_context.h"

namespace tavello::caption::subtitle {
namespace {

// Checks one received PES packet and hands its subtitle segments to a callback. ReadPesPayload
// validates the header and describes the payload as a pointer into the caller's bytes, so the
// packet must outlive it. WalkSegments then steps through that range by the length field of each
// segment and passes on those of the composition and ancillary pages.
constexpr uint8_t kDataAlignment = 0x04;
constexpr uint8_t kSubtitleDataIdentifier = 0x20;
constexpr uint8_t kSubtitleStreamId = 0x00;
constexpr uint32_t kPayloadPrefix = 2; // data identifier and stream id
constexpr uint32_t kSegmentHeader = 6;
constexpr uint8_t kSyncByte = 0x0F;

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
    // Requiring the two prefix bytes here lets start[0] and start[1] be read and keeps the final
    // subtraction from wrapping. A PTS flag is accepted only if the header data reaches past the
    // time stamp.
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
    // Both ids are read once, so a change made by the visitor applies only to a later walk.
    uint16_t composition = CompositionPageId();
    uint16_t ancillary = AncillaryPageId();
    const uint8_t *segment = payload.segments;
    uint32_t remaining = payload.length;
    uint32_t visited = 0;
    while (remaining >= kSegmentHeader && segment[0] == kSyncByte) {
        // A length field of 16 gives a step of 22 bytes; the header share keeps the step above
        // zero, so the loop advances.
        uint32_t size = (segment[4] << 8 | segment[5]) + kSegmentHeader;
        if (size > remaining) {
            break;
        }
        uint16_t pageId = static_cast<uint16_t>(segment[2] << 8 | segment[3]);
        if (pageId == composition || pageId == ancillary) {
            // A visitor returning false ends the walk, and its segment is not counted.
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
