// The teletext tasks and the handling of drawing jobs.
#include "teletext_tasks.h"

#include "caption_draw.h"
#include "caption_host.h"
#include "teletext_decoder.h"
#include "teletext_links.h"
#include "teletext_renderer.h"
#include "teletext_subtitle.h"

namespace tavello::caption::teletext {
namespace {

constexpr uint32_t kStackSize = 0x10000;
constexpr uint32_t kDrawingPriority = 82;
constexpr uint32_t kMainPriority = 83;
constexpr uint32_t kLinkPriority = 83;
// See docs/decisions/0031-receiver-polling-kept.md.
constexpr uint32_t kPollMs = 20;

CaptionQueue g_mainQueue = nullptr;
CaptionQueue g_drawingQueue = nullptr;

struct TaskToMake {
    CaptionTaskEntry entry;
    uint32_t priority;
};
// Tasks are created in this order, and the index also finds their ids when creation has to be
// undone.
const TaskToMake kTasks[] = {
    {DrawingTask, kDrawingPriority},
    {MainTask, kMainPriority},
    {LinkHighlightTask, kLinkPriority},
};
constexpr uint32_t kTaskCount = sizeof kTasks / sizeof kTasks[0];

// Nulls the handles as well, so MainQueue and DrawingQueue do not hand out deleted queues.
void DeleteQueues() {
    host::QueueDelete(g_mainQueue);
    host::QueueDelete(g_drawingQueue);
    g_mainQueue = nullptr;
    g_drawingQueue = nullptr;
}

} // namespace

// The queues come first because the main and drawing tasks read the handles as soon as they run.
bool CreateTasks() {
    if (host::QueueCreate(&g_mainQueue) != 0) {
        g_mainQueue = nullptr;
        return false;
    }
    if (host::QueueCreate(&g_drawingQueue) != 0) {
        g_drawingQueue = nullptr;
        DeleteQueues();
        return false;
    }
    uint32_t taskIds[kTaskCount] = {};
    for (uint32_t i = 0; i < kTaskCount; ++i) {
        if (host::TaskCreate(kTasks[i].entry, kStackSize, kTasks[i].priority, &taskIds[i]) != 0) {
            // Entry i itself was not created, so only those before it are deleted: a failure at 2
            // deletes 0 and 1. The tasks go before the queues they poll.
            for (uint32_t made = 0; made < i; ++made) {
                host::TaskDelete(taskIds[made]);
            }
            DeleteQueues();
            return false;
        }
    }
    return true;
}

// After a failure the payload block still belongs to the caller.
int PostPayload(const PayloadMessage &message) {
    return host::QueueSend(g_mainQueue, &message);
}

// Turns the queue's 0 for success into the true that a JobSink returns for a job taken.
bool PostJob(const DrawJob &job) {
    return host::QueueSend(g_drawingQueue, &job) == 0;
}

// Frees the block on every path, also for an unknown type or a subtitle job without rows. It
// always returns true, so a caller using it as a JobSink does not free the block again.
bool HandleJob(const DrawJob &job) {
    if (job.type == kSubtitleRowJob && job.rows > 0) {
        draw::ShowStep();
        // Draws the first unit only; the row count is just checked for not being 0. The parameter
        // is the PTS here.
        DrawSubtitleRow(job.units, job.parameter);
    } else if (job.type == kPageJob) {
        // A clock job leaves the step display alone, since it renders only the header clock.
        if (job.parameter != kClockJob) {
            draw::HideStep();
        }
        RenderPage(job.units, static_cast<uint32_t>(job.rows), job.parameter != kClockJob);
    }
    host::MemoryFree(job.units);
    return true;
}

void DrawingTask(void * /*arg*/) {
    for (;;) {
        DrawJob job{};
        // Sleeps only when nothing was received, so waiting jobs are drawn one after another
        // without a pause.
        if (host::QueueReceive(g_drawingQueue, &job, 0) != 0) {
            host::TaskSleep(kPollMs);
            continue;
        }
        HandleJob(job);
    }
}

void MainTask(void * /*arg*/) {
    for (;;) {
        PayloadMessage message{};
        if (host::QueueReceive(g_mainQueue, &message, 0) != 0) {
            host::TaskSleep(kPollMs);
            continue;
        }
        // Jobs go out through PostJob while the payload is decoded. The payload is freed right
        // after, so a queued job must carry a block of its own and not point into it.
        ProcessPayload(message.payload, static_cast<uint32_t>(message.length), message.pts,
                       PostJob);
        host::MemoryFree(message.payload);
    }
}

CaptionQueue MainQueue() {
    return g_mainQueue;
}

CaptionQueue DrawingQueue() {
    return g_drawingQueue;
}

} // namespace tavello::caption::teletext
