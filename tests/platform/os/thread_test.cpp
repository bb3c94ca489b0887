/*
 * Checks how OSAL threads start, are held back until resumed and get their ids, and that an
 * initialised mutex can be locked. The threads share the fixture's Started record and report
 * through its semaphore. A test has to take one count for each thread it lets run before it ends,
 * because TearDown deletes the semaphore they signal.
 */
#include "osal.h"

#include <gtest/gtest.h>

#include <atomic>

namespace {

struct Started {
    OSAL_SEM ran = nullptr;
    std::atomic<int> runs{0};
};

void markRun(void *arg) {
    auto *started = static_cast<Started *>(arg);
    // Counted before the signal, so that a test woken by the semaphore finds the run already
    // included.
    started->runs++;
    OSAL_SignalSemaphore(started->ran);
}

class ThreadTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(0, OSAL_CreateSemaphore(&started_.ran, "ran", 0)); }
    void TearDown() override { OSAL_DeleteSemaphore(started_.ran); }
    Started started_;
};

TEST_F(ThreadTest, AutoStartedThreadRunsAndGetsAFreshId) {
    uint32_t first = 0;
    uint32_t second = 0;
    OSAL_THREAD a = OSAL_CreateThread(0, markRun, &started_, 1, &first);
    OSAL_THREAD b = OSAL_CreateTimeCriticalThread(0, markRun, &started_, 1, &second);
    ASSERT_NE(nullptr, a);
    ASSERT_NE(nullptr, b);
    // One wait for each thread, whichever comes first; the 5000 ms only bound a failure.
    EXPECT_EQ(1, OSAL_WaitSemaphore(started_.ran, 5000));
    EXPECT_EQ(1, OSAL_WaitSemaphore(started_.ran, 5000));
    EXPECT_GE(first, 1u);
    EXPECT_GT(second, first);
    OSAL_CloseThreadHandle(a);
    OSAL_CloseThreadHandle(b);
}

TEST_F(ThreadTest, ThreadWithoutAutoStartRunsOnlyAfterResume) {
    OSAL_THREAD thread = OSAL_CreateThread(0, markRun, &started_, 0, nullptr);
    ASSERT_NE(nullptr, thread);
    // This wait has to time out: a thread that ran without being resumed would have signalled
    // within the 100 ms.
    EXPECT_EQ(0, OSAL_WaitSemaphore(started_.ran, 100));
    EXPECT_EQ(0, started_.runs.load());
    EXPECT_EQ(0, OSAL_ResumeThread(thread));
    EXPECT_EQ(1, OSAL_WaitSemaphore(started_.ran, 5000));
    EXPECT_EQ(0, OSAL_ResumeThread(thread)); // already open
    OSAL_CloseThreadHandle(thread);
    EXPECT_EQ(-1, OSAL_ResumeThread(nullptr));
}

TEST(MutexTest, InitMutexGivesAUsableMutex) {
    pthread_mutex_t mutex;
    ASSERT_EQ(0, OSAL_InitMutex(&mutex));
    EXPECT_EQ(0, pthread_mutex_lock(&mutex));
    EXPECT_EQ(0, pthread_mutex_unlock(&mutex));
    pthread_mutex_destroy(&mutex);
}

} // namespace
