// The stack start: its trace levels and relay, and a task it cannot create.
#include "cistack/cistack_main.h"
#include "cistack/itc.h"

#include "runtime/sm_task.h"
#include "runtime/sm_trace.h"

#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <vector>

namespace {

std::mutex g_relayedLock;
std::vector<std::string> g_relayed;

// Stores the kind in front of the text, so a test can check both with one search, as in "1:module
// two error line".
void relayed(int kind, const char *line) {
    std::lock_guard<std::mutex> lock(g_relayedLock);
    g_relayed.push_back(std::to_string(kind) + ":" + line);
}

bool wasRelayed(const std::string &text) {
    std::lock_guard<std::mutex> lock(g_relayedLock);
    for (const std::string &line : g_relayed) {
        if (line.find(text) != std::string::npos) {
            return true;
        }
    }
    return false;
}

// Takes and discards messages until a receive returns something other than 1.
void idleTask(void *) {
    uint8_t message[32];
    while (SM_ReceiveQueueByTaskid(SM_GetCurrentTaskId(), message, SM_WAIT_FOREVER) == 1) {
    }
}

// Stands in for the resource proxy, which lives in the library above.
void idleResourceProxy(void *) {
    xmsg message{};
    while (SM_ReceiveQueueByTaskid(SM_GetCurrentTaskId(), &message, SM_WAIT_FOREVER) == 1) {
    }
}

class StackStartTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(0, SM_Init());
        cistack_set_trace_callback(relayed);
        cistack_set_rm_task(idleResourceProxy);
    }
};

TEST_F(StackStartTest, QuietsTheStackButNotTheOtherModules) {
    ASSERT_EQ(0, cistack_main());
    // Both lines are traced with the same call; the start has set the session module's level to 0,
    // so only the one from module 2 is relayed.
    sm_trace_l4(TRACE_MOD_SESS_SM, "session layer error line\r\n");
    sm_trace_l4(2, "module two error line\r\n");
    EXPECT_FALSE(wasRelayed("session layer error line"));
    EXPECT_TRUE(wasRelayed("1:module two error line"));
    EXPECT_EQ(0, sm_trace_get_level(TRACE_MOD_ITC));
    EXPECT_EQ(4, sm_trace_get_level(TRACE_MOD_TUNER));
    for (uint32_t aid : {1u, 4u, 5u, 7u, 20u}) {
        EXPECT_NE(0u, SM_GetTaskIdByAid(aid)) << "aid " << aid;
    }
}

TEST_F(StackStartTest, TaskThatCannotBeCreatedIsReported) {
    // Leaves room for the first four of the five stack tasks.
    for (int n = 0; n < SM_MAX_TASKS - 4; ++n) {
        ASSERT_NE(
            0u, SM_CreateTask("filler", idleTask, nullptr, 0, 0x4000, 0, QUEUE_DROP, 32, 2, 1, 30));
    }
    EXPECT_EQ(-1, cistack_main());
    EXPECT_TRUE(wasRelayed("start_alltask() - create rm task failed"));
}

TEST_F(StackStartTest, WithoutAnRmTaskBodyTheOtherTasksStartAndTheStartFails) {
    cistack_set_rm_task(nullptr);
    EXPECT_EQ(-1, cistack_main());
    EXPECT_TRUE(wasRelayed("start_alltask() - no body registered for the rm task"));
    EXPECT_TRUE(wasRelayed("start_alltask() - create rm task failed"));
    // The missing body does not cut the start short: the other four tasks are created, and only
    // aid 5 has no task id.
    for (uint32_t aid : {1u, 4u, 7u, 20u}) {
        EXPECT_NE(0u, SM_GetTaskIdByAid(aid)) << "aid " << aid;
    }
    EXPECT_EQ(0u, SM_GetTaskIdByAid(5));
}

} // namespace
