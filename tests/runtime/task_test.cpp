// The task table: creation, start, look-ups, release and the by-id queue
// operations.
#include "trace_capture.h"

#include "runtime/sm_task.h"
#include "runtime/sm_trace.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

namespace {

using tavello::test::TraceCapture;

// What a task body saw of itself when it started.
struct StartView {
    // A test must wait for this before it reads the two ids, which the task body writes from
    // another thread.
    SM_SEM started = nullptr;
    uint32_t taskId = 0;
    uint32_t aid = 0;
};

void recordStart(void *arg) {
    auto *view = static_cast<StartView *>(arg);
    view->taskId = SM_GetCurrentTaskId();
    // Looked up from inside the body, so a slot published before its aid was filled in would show
    // here.
    view->aid = SM_GetAidByTaskid(view->taskId);
    // Signalled last, so that both ids are stored when the waiting test wakes.
    SM_SignalSemaphore(view->started);
}

// Serves its queue for ever.
void idle(void *) {
    int message = 0;
    // Ends as soon as a receive gives anything but 1, for instance 0 once the task's id is no
    // longer known.
    while (SM_ReceiveQueueByTaskid(SM_GetCurrentTaskId(), &message, SM_WAIT_FOREVER) == 1) {
    }
}

uint32_t createIdle(uint32_t aid, const char *name = "idle") {
    // The queue drops messages when full, so a test sending to this task is not blocked. The 1
    // before aid is the auto-start flag.
    return SM_CreateTask(name, idle, nullptr, 0, 0x4000, 0, QUEUE_DROP, sizeof(int), 0, 1, aid);
}

class TaskTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(0, SM_Init());
        // Starts with a count of 0, so a wait blocks until the task body signals.
        ASSERT_EQ(0, SM_CreateSemaphore(&view_.started, "started", 0));
    }
    void TearDown() override { SM_DeleteSemaphore(view_.started); }

    uint32_t createRecorder(int autoStart, uint32_t aid) {
        return SM_CreateTask("recorder", recordStart, &view_, 0, 0x4000, 0, QUEUE_WAIT, sizeof(int),
                             0, autoStart, aid);
    }

    StartView view_;
};

TEST_F(TaskTest, BodyFindsItsCompleteSlotAtEntry) {
    // The test thread is not a task and therefore has id 0.
    EXPECT_EQ(0u, SM_GetCurrentTaskId());
    uint32_t taskId = createRecorder(1, 21);
    ASSERT_NE(0u, taskId);
    ASSERT_EQ(1, SM_WaitSemaphore(view_.started, 5000));
    EXPECT_EQ(taskId, view_.taskId);
    EXPECT_EQ(21u, view_.aid);
}

TEST_F(TaskTest, TaskWithoutAutoStartRunsOnlyAfterResume) {
    uint32_t taskId = createRecorder(0, 3);
    ASSERT_NE(0u, taskId);
    // The wait must time out, which shows that the body has not run yet.
    EXPECT_EQ(0, SM_WaitSemaphore(view_.started, 100));
    EXPECT_EQ(0, SM_ResumeThreadByTaskid(taskId));
    ASSERT_EQ(1, SM_WaitSemaphore(view_.started, 5000));
    EXPECT_EQ(taskId, view_.taskId);
    // Id 0 gives 0 while an unknown id gives -1; the queue operations by id return 0 for both.
    EXPECT_EQ(0, SM_ResumeThreadByTaskid(0));
    EXPECT_EQ(-1, SM_ResumeThreadByTaskid(taskId + 1000));
}

TEST_F(TaskTest, SixtyFifthTaskIsRefusedAndTheOthersStayIntact) {
    std::set<uint32_t> ids;
    for (uint32_t aid = 1; aid <= SM_MAX_TASKS; ++aid) {
        uint32_t taskId = createIdle(aid);
        ASSERT_NE(0u, taskId);
        // A set, so that an id handed out twice would make the size check below fail.
        ids.insert(taskId);
    }
    ASSERT_EQ(static_cast<size_t>(SM_MAX_TASKS), ids.size());

    TraceCapture trace;
    EXPECT_EQ(0u, createIdle(99));
    EXPECT_TRUE(trace.contains("SM_CreateTask() - Too many task\r\n"));
    // The set is walked in ascending order and later tasks get higher ids, so the aids must come
    // back as 1, 2, 3 and so on.
    uint32_t aid = 1;
    for (uint32_t taskId : ids) {
        EXPECT_EQ(aid++, SM_GetAidByTaskid(taskId));
        int message = 5;
        EXPECT_EQ(1, SM_SendQueueByTaskid(taskId, &message));
    }
}

TEST_F(TaskTest, AidLookUpFindsTheLowestSlotAndComparesTheLowByte) {
    uint32_t first = createIdle(15);
    // The low byte of 0x10F is 0x0F, or 15, so both tasks match a look-up for 15, and the first
    // one wins.
    uint32_t second = createIdle(0x10F);
    ASSERT_NE(0u, first);
    ASSERT_NE(0u, second);
    EXPECT_EQ(first, SM_GetTaskIdByAid(15));
    // The value looked up is cut to its low byte too: 0x20F also becomes 15.
    EXPECT_EQ(first, SM_GetTaskIdByAid(0x20F));
    EXPECT_EQ(0u, SM_GetTaskIdByAid(16));

    TraceCapture trace;
    // Aid 0 is refused with a trace line of its own, although the result is 0 as for an aid that
    // is not found.
    EXPECT_EQ(0u, SM_GetTaskIdByAid(0));
    EXPECT_TRUE(trace.contains("SM_GetTaskIdByAid() - taskAid invalid\r\n"));

    ASSERT_EQ(static_cast<int32_t>(first), SM_FreeTaskId(first));
    // With the first task gone, the second is found through its low byte.
    EXPECT_EQ(second, SM_GetTaskIdByAid(15));
    // The freed slot is the lowest again: a new task of the same aid wins.
    uint32_t third = createIdle(15);
    EXPECT_EQ(third, SM_GetTaskIdByAid(15));
    EXPECT_EQ(0u, SM_GetAidByTaskid(first));
}

TEST_F(TaskTest, ReleasedIdsAreRefusedAndNeverReused) {
    uint32_t taskId = createIdle(15);
    ASSERT_NE(0u, taskId);
    EXPECT_EQ(static_cast<int32_t>(taskId), SM_FreeTaskId(taskId));

    TraceCapture trace;
    // Releasing an id gives the id back the first time and -1 afterwards.
    EXPECT_EQ(-1, SM_FreeTaskId(taskId));
    EXPECT_TRUE(
        trace.contains("SM_FreeTaskId() - not find taskId=" + std::to_string(taskId) + "\r\n"));
    int message = 1;
    EXPECT_EQ(0, SM_SendQueueByTaskid(taskId, &message));
    EXPECT_TRUE(trace.contains("SM_SendQueueByTaskid() - taskId=" + std::to_string(taskId) +
                               " not found\r\n"));

    uint32_t next = createIdle(15);
    // The new task must get a higher id even though a slot has come free, so an old id cannot
    // reach a new task.
    EXPECT_GT(next, taskId);
    // Also takes the task out of the table, but reports success with 0 instead of the id.
    EXPECT_EQ(0, SM_ReleaseThreadResourceByTaskid(next));
    EXPECT_EQ(0u, SM_GetTaskIdByAid(15));
}

TEST_F(TaskTest, KillAllTaskEmptiesEverySlot) {
    sm_trace_set_level(TRACE_MOD_RUNTIME, 8);
    TraceCapture trace;
    uint32_t a = createIdle(15, "a");
    // Longer than the table stores: the trace lines below show its first 31 characters.
    uint32_t b = createIdle(16, "an-overlong-task-name-of-forty-hars-xxx");
    ASSERT_NE(0u, b);
    EXPECT_TRUE(trace.contains(
        "name = an-overlong-task-name-of-forty-,taskId=" + std::to_string(b) + ", queue 0x"));
    SM_KillAllTask();
    EXPECT_TRUE(trace.contains("SM_KillAllTask() - kill a " + std::to_string(a) + "\r\n"));
    EXPECT_TRUE(trace.contains("SM_KillAllTask() - kill an-overlong-task-name-of-forty- " +
                               std::to_string(b) + "\r\n"));
    // Neither aid may be found any more, so both slots were emptied.
    EXPECT_EQ(0u, SM_GetTaskIdByAid(15));
    EXPECT_EQ(0u, SM_GetTaskIdByAid(16));
    SM_KillTaskByTaskid(a); // already gone: nothing happens
}

// One operation reduced to a call that takes just a task id. The name must match the function's
// exactly, as it begins the trace line expected from it.
struct RefusalCase {
    const char *operation;
    std::function<int(uint32_t taskId)> call;
};

TEST_F(TaskTest, OperationsByIdRefuseIdZeroAndUnknownIds) {
    // Static, so the lambdas can use it without capturing it.
    static int message;
    const std::vector<RefusalCase> cases = {
        {"SM_SendQueueByTaskid", [](uint32_t id) { return SM_SendQueueByTaskid(id, &message); }},
        {"SM_ReceiveQueueByTaskid",
         [](uint32_t id) { return SM_ReceiveQueueByTaskid(id, &message, 0); }},
        {"SM_IsQueueEmptyByTaskid", SM_IsQueueEmptyByTaskid},
        {"SM_PopQueueMsgByTaskid",
         [](uint32_t id) { return SM_PopQueueMsgByTaskid(id, &message); }},
        {"SM_FreeCurQueueBufByTaskid", SM_FreeCurQueueBufByTaskid},
        {"SM_GetQueueMsgByTaskid",
         [](uint32_t id) { return SM_GetQueueMsgByTaskid(id, &message); }},
    };
    // One capture serves all cases, since the operation's name keeps their lines apart.
    TraceCapture trace;
    for (const RefusalCase &refusal : cases) {
        SCOPED_TRACE(refusal.operation);
        EXPECT_EQ(0, refusal.call(0));
        EXPECT_TRUE(trace.contains(std::string(refusal.operation) + "() - taskId=0 invalid\r\n"));
        // No task has been created in this test, so this id is unknown.
        EXPECT_EQ(0, refusal.call(777777));
        EXPECT_TRUE(
            trace.contains(std::string(refusal.operation) + "() - taskId=777777 not found\r\n"));
    }

    // A valid id is needed here to get past the id checks to the check of the message pointer.
    uint32_t taskId = createIdle(15);
    EXPECT_EQ(0, SM_SendQueueByTaskid(taskId, nullptr));
    EXPECT_TRUE(trace.contains("SM_SendQueueByTaskid() - null msg\r\n"));
    EXPECT_EQ(0, SM_ReceiveQueueByTaskid(taskId, nullptr, 0));
    EXPECT_TRUE(trace.contains("SM_ReceiveQueueByTaskid() - null msg\r\n"));
}

TEST_F(TaskTest, QueueOperationsByIdReachTheTasksQueue) {
    uint32_t taskId = createRecorder(1, 15); // its body never reads the queue
    ASSERT_EQ(1, SM_WaitSemaphore(view_.started, 5000));
    EXPECT_EQ(1, SM_IsQueueEmptyByTaskid(taskId));
    // Nothing else takes messages from this queue, so the results below depend on these three
    // sends alone.
    for (int value = 1; value <= 3; ++value) {
        ASSERT_EQ(1, SM_SendQueueByTaskid(taskId, &value));
    }
    EXPECT_EQ(0, SM_IsQueueEmptyByTaskid(taskId));
    int value = 0;
    // Reads message 1 without removing it; the next call drops it, the pop then takes 2 and the
    // receive takes 3.
    EXPECT_EQ(1, SM_GetQueueMsgByTaskid(taskId, &value));
    EXPECT_EQ(1, value);
    EXPECT_EQ(1, SM_FreeCurQueueBufByTaskid(taskId));
    EXPECT_EQ(1, SM_PopQueueMsgByTaskid(taskId, &value));
    EXPECT_EQ(2, value);
    EXPECT_EQ(1, SM_ReceiveQueueByTaskid(taskId, &value, 0));
    EXPECT_EQ(3, value);
}

} // namespace
