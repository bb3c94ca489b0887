// Teletext creates its objects before the DVB subtitles do, so they take the
// first numbers of the host's names: tasks "ST_0" drawing, "ST_1" main and
// "ST_2" link highlight, queues "STQueue_0" main and "STQueue_1" drawing,
// semaphores "STSem_0" page store and "STSem_1" screen. The test starts the
// module through host functions that note the order of every request.
#include "play/caption/subtitle_decoder.h"
#include "play/caption/teletext.h"
#include "play/caption_osd_callbacks.h"
#include "runtime/apptimer.h"
#include "runtime/sm.h"
#include "st_os_table.h"
#include "teletext_links.h"
#include "teletext_screen.h"
#include "teletext_store.h"
#include "teletext_tasks.h"
#include "trace_capture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tavello::test {
namespace {

namespace module = tavello::caption::teletext;

// Each vector keeps the order of the requests. tasks and taskIds are filled together, so the same
// index in both means the same task.
struct Requests {
    std::vector<CaptionTaskEntry> tasks;
    std::vector<uint32_t> taskIds;
    std::vector<CaptionQueue> queues;
    std::vector<CaptionSemaphore> semaphores;
};
// Global because the table takes plain function pointers, which cannot carry a pointer to the
// test's own state.
Requests g_requests;

// The host function runs first, as *taskId is read for the notes only after the call that fills it
// in. Its result is passed on unchanged.
int NoteTask(CaptionTaskEntry entry, uint32_t stackSize, uint32_t priority, uint32_t *taskId) {
    int result = ST_TaskCreate(entry, stackSize, priority, taskId);
    g_requests.tasks.push_back(entry);
    g_requests.taskIds.push_back(*taskId);
    return result;
}

// The handle is copied after the creation, so that it can be compared later with the one the
// module holds.
int NoteQueue(CaptionQueue *queue) {
    int result = ST_QueueCreate(queue);
    g_requests.queues.push_back(*queue);
    return result;
}

int NoteSemaphore(uint32_t initialCount, CaptionSemaphore *semaphore) {
    int result = ST_SemaphoreCreate(initialCount, semaphore);
    g_requests.semaphores.push_back(*semaphore);
    return result;
}

TEST(TeletextNumbering, TeletextObjectsComeFirst) {
    SM_Init();
    TIMER_Init();
    sm_trace_set_level(TRACE_MOD_RUNTIME, 8);
    TraceCapture capture;
    // A copy of the host's table with three entries replaced: the other services stay the host's
    // own, and the table behind ST_OsTable is not changed.
    CaptionOsTable table = *ST_OsTable();
    table.taskCreate = NoteTask;
    table.queueCreate = NoteQueue;
    table.semaphoreCreate = NoteSemaphore;
    const CaptionOsdCallbacks forwarders = {
        ST_OsdShow,           ST_OsdHide,
        ST_OsdOpen,           ST_OsdClose,
        ST_OsdReserved1,      ST_OsdReserved2,
        ST_OsdTransparentBox, ST_OsdFillBox,
        ST_OsdDrawBitmap,     ST_OsdDrawSubtitleBmp,
    };
    module_SetOsdCallbacks(&forwarders);
    module_SetOsTable(&table);
    module_SetHostServices(ST_HostServices());
    // The order of these two calls is what the test is about: numbers are given out in order of
    // creation, so starting the subtitles first would shift the teletext names.
    ASSERT_EQ(0, module_teletextInit());
    ASSERT_EQ(0, module_subtitleInit());

    // ASSERT rather than EXPECT, since the lines below index the vector. More than three also
    // shows that a task was created after the teletext ones.
    ASSERT_GT(g_requests.tasks.size(), 3u) << "the subtitle tasks come after";
    EXPECT_EQ(CaptionTaskEntry{module::DrawingTask}, g_requests.tasks[0]);
    EXPECT_EQ(CaptionTaskEntry{module::MainTask}, g_requests.tasks[1]);
    EXPECT_EQ(CaptionTaskEntry{module::LinkHighlightTask}, g_requests.tasks[2]);
    for (size_t i = 0; i < 3; ++i) {
        // With i = 1 and task id 7 the line is "name = ST_1,taskId=7,". The comma at the end keeps
        // id 7 from matching a trace line with id 70.
        std::string line = "name = ST_" + std::to_string(i) +
                           ",taskId=" + std::to_string(g_requests.taskIds[i]) + ",";
        EXPECT_TRUE(capture.contains(line)) << line;
    }
    ASSERT_GT(g_requests.queues.size(), 2u);
    EXPECT_EQ(module::MainQueue(), g_requests.queues[0]);
    EXPECT_EQ(module::DrawingQueue(), g_requests.queues[1]);
    ASSERT_GT(g_requests.semaphores.size(), 2u);
    EXPECT_EQ(module::PageStoreLock(), g_requests.semaphores[0]);
    EXPECT_EQ(module::ScreenLock(), g_requests.semaphores[1]);
}

} // namespace
} // namespace tavello::test
