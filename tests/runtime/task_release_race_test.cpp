// Releasing a task's slot while other threads send to it.
#include "trace_capture.h"

#include "runtime/sm_task.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace {

using tavello::test::TraceCapture;

constexpr int kRounds = 10;
constexpr int kSenders = 4;
constexpr int kSendsEach = 250; // 10 x 4 x 250 = 10,000 sends

// Never reads its queue, so the senders spend their time inside it.
void idle(void *) {}

// Sends kSendsEach messages from each sender while the slot of taskId is
// released; the number of sends that were stored.
int sendWhileReleasing(uint32_t taskId) {
    std::atomic<int> sent{0};
    std::atomic<int> stored{0};
    std::vector<std::thread> senders;
    for (int s = 0; s < kSenders; ++s) {
        senders.emplace_back([&] {
            for (int i = 0; i < kSendsEach; ++i) {
                stored += SM_SendQueueByTaskid(taskId, &i);
                sent++;
            }
        });
    }
    while (sent.load() < kSenders * kSendsEach / 2) {
        std::this_thread::yield();
    }
    EXPECT_EQ(static_cast<int32_t>(taskId), SM_FreeTaskId(taskId));
    for (auto &sender : senders) {
        sender.join();
    }
    return stored.load();
}

TEST(TaskReleaseRace, SendsRacingAReleaseAreStoredOrRefusedNeverLost) {
    SM_Init();
    TraceCapture trace;
    for (int round = 0; round < kRounds; ++round) {
        uint32_t taskId = SM_CreateTask("target", idle, nullptr, 0, 0x4000, 0, QUEUE_DROP,
                                        sizeof(int), kSenders * kSendsEach + 1, 1, 15);
        ASSERT_NE(0u, taskId);
        int stored = sendWhileReleasing(taskId);
        EXPECT_GE(stored, kSenders * kSendsEach / 2);
        size_t refused = trace.count("taskId=" + std::to_string(taskId) + " not found\r\n");
        EXPECT_EQ(static_cast<size_t>(kSenders * kSendsEach), stored + refused);
        int message = 0;
        EXPECT_EQ(0, SM_SendQueueByTaskid(taskId, &message));
    }
}

} // namespace
