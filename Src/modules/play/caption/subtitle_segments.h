// The PES packets of the subtitle stream: checking the header and walking the
// segments that belong to the decoded pages; each segment goes to its
// decoder.
#ifndef TAVELLO_PLAY_CAPTION_SUBTITLE_SEGMENTS_H
#define TAVELLO_PLAY_CAPTION_SUBTITLE_SEGMENTS_H

#include <stdint.h>

namespace tavello::caption::subtitle {

// The segments part of a PES packet (the PES data field of EN 300 743 clause
// 7.1) and its PTS (0 without one).
struct PesPayload {
    uint64_t pts;
    const uint8_t *segments;
    uint32_t length;
};

// False for anything but a private-stream-1 packet with aligned data, whose
// whole length was received and whose payload begins with the subtitle data
// identifier and stream id.
bool ReadPesPayload(const uint8_t *data, uint32_t length, PesPayload *payload);

// Subtitling segments: EN 300 743 clause 7.2.
// Calls visit(context, segment, size) for each segment of the composition or
// ancillary page until it returns false; the walk also ends at a byte that is
// no sync byte or a segment longer than what remains. The number visited.
using SegmentVisitor = bool (*)(void *context, const uint8_t *segment, uint32_t size);
uint32_t WalkSegments(const PesPayload &payload, SegmentVisitor visit, void *context);

} // namespace tavello::caption::subtitle

#endif
