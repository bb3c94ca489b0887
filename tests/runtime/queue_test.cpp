// Message rings: policies on a full ring, receive time-outs, message records.
#include "trace_capture.h"
#include "wait_until.h"

#include "runtime/sm_heap.h"
#include "runtime/sm_queue.h"
#include "runtime/sm_task.h"
#include "runtime/sm_trace.h"
#include "test_clock.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <thread>

namespace {

using tavello::test::TraceCapture;
using SteadyClock = std::chrono::steady_clock;

// Drives a message ring directly, without the task table. The fixture owns one queue, which a test
// creates with the policy it needs and TearDown destroys. Messages are mostly ints counted up from
// 1, so the values received show both loss and wrong order. The full-ring tests first store kSlots
// - 1 messages, the most the ring takes, and then look at how the policy treats one more.
constexpr uint32_t kSlots = 50;

int64_t msSince(SteadyClock::time_point start) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(SteadyClock::now() - start)
        .count();
}

class QueueTest : public ::testing::Test {
protected:
    // May meet a queue that a test has already destroyed itself.
    void TearDown() override { SM_DestroyQueue(&queue_); }

    void create(uint32_t policy) { SM_CreateQueue(&queue_, policy, sizeof(int), kSlots, "q"); }

    // Sends 1, 2, ... up to count; true when every send stored its message.
    bool fill(int count) {
        for (int value = 1; value <= count; ++value) {
            if (SM_SendQueue(&queue_, &value) != 1) {
                return false;
            }
        }
        return true;
    }

    // Returns -1 for a failed receive as well as for a time-out, so the messages sent must be
    // other values; the tests use positive ones.
    int receive(int32_t timeoutMs = 0) {
        int value = -1;
        return SM_ReceiveQueue(&queue_, &value, timeoutMs) == 1 ? value : -1;
    }

    // Zeroed, because a queue in this state must count as not created.
    SM_Queue queue_{};
};

struct FullCase {
    uint32_t policy;
    int result;
};

class FullQueueTest : public QueueTest, public ::testing::WithParamInterface<FullCase> {};

TEST_P(FullQueueTest, FiftySlotRingTakes49AndKeepsThemWhenRefusingThe50th) {
    // The trace line shows local time, so the zone is fixed before the clock is read.
    setenv("TZ", "UTC", 1);
    tzset();
    tavello::os::ScopedTestClock clock(5000, 1767225600 + 3723); // 2026-01-01 01:02:03
    // These 45 ms appear as .045 in the expected trace line.
    clock->advance(45);
    create(GetParam().policy);
    ASSERT_TRUE(fill(kSlots - 1));

    // Capturing starts after the ring is filled, so the two lines counted belong to the refused
    // send.
    TraceCapture trace;
    int extra = 99;
    EXPECT_EQ(GetParam().result, SM_SendQueue(&queue_, &extra));
    ASSERT_EQ(2u, trace.lines().size());
    EXPECT_EQ("queue full 2026/01/01 01:02:03.045\n", trace.lines()[0]);
    char fullLine[96];
    // The expected text shows just the low 32 bits of the queue's address.
    snprintf(fullLine, sizeof fullLine, "SM_SendQueue() - queue is full, queue:0x%x type:%d.\r\n",
             static_cast<unsigned>(reinterpret_cast<uintptr_t>(&queue_)),
             static_cast<int>(GetParam().policy));
    EXPECT_EQ(fullLine, trace.lines()[1]);

    // The 49 older messages come out in order, and the empty ring afterwards shows that 99 was not
    // stored.
    for (int value = 1; value < static_cast<int>(kSlots); ++value) {
        EXPECT_EQ(value, receive());
    }
    EXPECT_EQ(1, SM_IsQueueEmpty(&queue_));
}

// Both policies refuse without waiting and differ in the result, 2 or 0. QUEUE_WAIT is left out
// because its send would block this single thread.
INSTANTIATE_TEST_SUITE_P(Policies, FullQueueTest,
                         ::testing::Values(FullCase{QUEUE_REPORT_FULL, 2},
                                           FullCase{QUEUE_DROP, 0}));

TEST_F(QueueTest, WaitingSenderStoresOnceAReceiverFreesASlot) {
    create(QUEUE_WAIT);
    ASSERT_TRUE(fill(kSlots - 1));
    std::atomic<int> result{-1};
    std::thread sender([&] {
        int value = 50;
        result = SM_SendQueue(&queue_, &value);
    });
    ASSERT_TRUE(tavello::test::ThreadsSettled("the send into the full queue"));
    // Still the initial value: the send has not returned while the ring is full.
    EXPECT_EQ(-1, result.load());
    EXPECT_EQ(1, receive());
    sender.join();
    EXPECT_EQ(1, result.load());
    // The waiting sender's 50 must come last, behind the older messages 2 to 49.
    for (int value = 2; value <= static_cast<int>(kSlots); ++value) {
        EXPECT_EQ(value, receive());
    }
}

TEST_F(QueueTest, EveryWaitingSenderIsServedWhenSeveralSlotsComeFree) {
    create(QUEUE_WAIT);
    ASSERT_TRUE(fill(kSlots - 1));
    std::atomic<int> stored{0};
    auto send = [&] {
        int value = 100;
        stored += SM_SendQueue(&queue_, &value);
    };
    std::thread first(send);
    std::thread second(send);
    // Both senders wait for room.
    ASSERT_TRUE(tavello::test::ThreadsSettled("the two sends into the full queue"));
    // Two receives in a row: only the first finds the ring full.
    EXPECT_EQ(1, receive());
    EXPECT_EQ(2, receive());
    // A sender left asleep although a slot is free would keep these joins from returning.
    first.join();
    second.join();
    EXPECT_EQ(2, stored.load());
}

TEST_F(QueueTest, ReceiveTimeOuts) {
    create(QUEUE_WAIT);
    sm_trace_set_level(TRACE_MOD_RUNTIME, 8);
    TraceCapture trace;

    auto start = SteadyClock::now();
    EXPECT_EQ(-1, receive(0));
    // With a time-out of 0 an empty queue must answer at once; 40 ms leaves room for scheduling
    // delays.
    EXPECT_LT(msSince(start), 40);

    start = SteadyClock::now();
    EXPECT_EQ(-1, receive(50));
    // One millisecond of tolerance below the requested 50.
    EXPECT_GE(msSince(start), 49);
    EXPECT_TRUE(trace.contains("SM_ReceiveQueue() - wait queue timeout=50ms\r\n"));

    std::thread sender([this] {
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        int value = 7;
        SM_SendQueue(&queue_, &value);
    });
    EXPECT_EQ(7, receive(SM_WAIT_FOREVER));
    sender.join();
}

TEST_F(QueueTest, TaskMessageTravelsWhole) {
    static_assert(sizeof(SM_TaskMsg) == 24, "pointer-sized task message on x86-64");
    SM_Queue defaults{};
    // A size and a count of zero select the defaults.
    SM_CreateQueue(&defaults, QUEUE_WAIT, 0, 0, "defaults");
    EXPECT_EQ(SM_QUEUE_DEFAULT_MSG_SIZE, defaults.msgSize);
    EXPECT_EQ(SM_QUEUE_DEFAULT_MSG_COUNT, defaults.msgCount);
    SM_DestroyQueue(&defaults);

    SM_CreateQueue(&queue_, QUEUE_WAIT, sizeof(SM_TaskMsg), kSlots, "q");
    void *data = SM_Malloc(16);
    SM_TaskMsg sent{0xCAFEF00D, data, 16};
    ASSERT_EQ(1, SM_SendQueue(&queue_, &sent));
    SM_TaskMsg received{};
    ASSERT_EQ(1, SM_ReceiveQueue(&queue_, &received, 0));
    EXPECT_EQ(0xCAFEF00Du, received.cmd);
    // The record carries the pointer itself, not the 16 bytes behind it, so the receiving side
    // frees the block.
    EXPECT_EQ(data, received.data);
    EXPECT_EQ(16u, received.len);
    SM_Free(received.data);
}

TEST_F(QueueTest, PeekPopAndDropTheOldestMessage) {
    create(QUEUE_WAIT);
    ASSERT_TRUE(fill(3));
    int value = 0;
    EXPECT_EQ(1, SM_GetQueueMsg(&queue_, &value));
    EXPECT_EQ(1, value);
    // Reading with SM_GetQueueMsg left message 1 in place; this drops it, so the pop that follows
    // returns 2.
    EXPECT_EQ(1, SM_FreeCurQueueBuf(&queue_));
    EXPECT_EQ(1, SM_PopQueueMsg(&queue_, &value));
    EXPECT_EQ(2, value);
    EXPECT_EQ(3, receive());
    EXPECT_EQ(1, SM_IsQueueEmpty(&queue_));
    EXPECT_EQ(0, SM_GetQueueMsg(&queue_, &value));

    sm_trace_set_level(TRACE_MOD_RUNTIME, 8);
    TraceCapture trace;
    auto start = SteadyClock::now();
    EXPECT_EQ(0, SM_PopQueueMsg(&queue_, &value));
    // On an empty queue a pop waits about 100 ms before it gives up, with 1 ms of tolerance here.
    EXPECT_GE(msSince(start), 99);
    EXPECT_EQ(0, SM_FreeCurQueueBuf(&queue_));
    // One line from the pop and one from the drop; the failed peek came before capturing started.
    EXPECT_EQ(2u, trace.count("SM_ReceiveQueue() - wait queue timeout.\r\n"));
}

TEST_F(QueueTest, NullMessageAndQueueNotCreatedAreRefused) {
    TraceCapture trace;
    int value = 1;
    EXPECT_EQ(0, SM_SendQueue(&queue_, &value));
    EXPECT_TRUE(trace.contains("SM_SendQueue() - Queue is not created.\r\n"));
    EXPECT_EQ(0, SM_ReceiveQueue(&queue_, &value, 0));
    create(QUEUE_WAIT);
    EXPECT_EQ(0, SM_SendQueue(&queue_, nullptr));
    EXPECT_TRUE(trace.contains("SM_SendQueue() - null msg\r\n"));
    EXPECT_EQ(0, SM_ReceiveQueue(&queue_, nullptr, 0));

    ASSERT_EQ(1, SM_SendQueue(&queue_, &value));
    // Destroyed with a message still stored: the fields are reset, and the queue then refuses
    // sends like one that was not created.
    SM_DestroyQueue(&queue_);
    EXPECT_EQ(nullptr, queue_.ring);
    EXPECT_EQ(0u, queue_.msgCount);
    EXPECT_EQ(0u, queue_.writeIndex);
    EXPECT_EQ(0, SM_SendQueue(&queue_, &value));
}

} // namespace
