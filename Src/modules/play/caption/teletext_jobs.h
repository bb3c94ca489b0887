// The messages of the two teletext queues: PES payloads from the intake to
// the main task, and drawing jobs from the main task to the drawing task.
// Both carry a heap block that the receiving task owns once it is queued.
#ifndef TAVELLO_PLAY_CAPTION_TELETEXT_JOBS_H
#define TAVELLO_PLAY_CAPTION_TELETEXT_JOBS_H

#include "play/caption/caption_os.h"

#include <stdint.h>

namespace tavello::caption::teletext {

struct PayloadMessage {
    uint64_t length;
    uint8_t *payload;
    uint64_t pts; // 0 when the packet carries none
    uint64_t spare;
};
static_assert(sizeof(PayloadMessage) == CAPTION_QUEUE_MSG_SIZE, "payload message layout");

enum JobType : uint64_t {
    kPageJob = 2,        // parameter 1: the whole page; 0: the header clock
    kSubtitleRowJob = 3, // parameter: the PTS of the row's PES packet
};
constexpr uint64_t kClockJob = 0;
constexpr uint64_t kWholePageJob = 1;

struct DrawJob {
    uint64_t type;
    uint64_t parameter;
    uint64_t rows;  // units in the block
    uint8_t *units; // 46 bytes each
};
static_assert(sizeof(DrawJob) == CAPTION_QUEUE_MSG_SIZE, "drawing job layout");

// Where the main task hands its jobs: true when the job was taken (the
// block with it); on false the caller frees the block.
using JobSink = bool (*)(const DrawJob &job);

} // namespace tavello::caption::teletext

#endif
