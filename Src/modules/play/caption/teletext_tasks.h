// The teletext tasks and their queues: the main task decodes payloads, the
// drawing task draws the jobs it is given, the link highlight task blinks
// the selected link. The main and drawing tasks poll their queues every
// 20 ms.
#ifndef TAVELLO_PLAY_CAPTION_TELETEXT_TASKS_H
#define TAVELLO_PLAY_CAPTION_TELETEXT_TASKS_H

#include "play/caption/caption_os_table.h"

#include <stdint.h>

// The messages of the two teletext queues: PES payloads from the intake to
// the main task, and drawing jobs from the main task to the drawing task.
// Both carry a heap block that the receiving task owns once it is queued.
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

// The main queue, the drawing queue, then the drawing, main and link
// highlight tasks; on a failure what was made is deleted again.
bool CreateTasks();

// 0 when queued, -1 when the message was dropped.
int PostPayload(const PayloadMessage &message);
// Queues the job for the drawing task.
bool PostJob(const DrawJob &job);
// Draws the job at once on the calling thread and frees its block.
bool HandleJob(const DrawJob &job);

void DrawingTask(void *arg);
void MainTask(void *arg);
CaptionQueue MainQueue();
CaptionQueue DrawingQueue();

} // namespace tavello::caption::teletext

#endif
