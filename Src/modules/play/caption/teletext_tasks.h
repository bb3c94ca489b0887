// The teletext tasks and their queues: the main task decodes payloads, the
// drawing task draws the jobs it is given, the link highlight task blinks
// the selected link. The main and drawing tasks poll their queues every
// 20 ms.
#ifndef TAVELLO_PLAY_CAPTION_TELETEXT_TASKS_H
#define TAVELLO_PLAY_CAPTION_TELETEXT_TASKS_H

#include "teletext_jobs.h"

namespace tavello::caption::teletext {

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
