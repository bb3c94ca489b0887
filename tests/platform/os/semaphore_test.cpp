/*
 * Checks the counting, time-outs, limits and null handling of the OSAL semaphore. A wait gives 1
 * when it took a count and 0 when it did not, a signal gives 0 when it is refused, and creation
 * gives 0 or -1. The fixture deletes sem_ after each test, so the tests only create it.
 */
#include "osal.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace {

using SteadyClock = std::chrono::steady_clock;

class SemaphoreTest : public ::testing::Test {
protected:
    void TearDown() override { OSAL_DeleteSemaphore(sem_); }
    OSAL_SEM sem_ = nullptr;
};

int64_t msSince(SteadyClock::time_point start) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(SteadyClock::now() - start)
        .count();
}

TEST_F(SemaphoreTest, TryTakesOnlyAvailableCounts) {
    ASSERT_EQ(0, OSAL_CreateSemaphore(&sem_, "s", 2));
    EXPECT_EQ(1, OSAL_WaitSemaphore(sem_, 0));
    EXPECT_EQ(1, OSAL_WaitSemaphore(sem_, 0));
    EXPECT_EQ(0, OSAL_WaitSemaphore(sem_, 0));
    EXPECT_EQ(1, OSAL_SignalSemaphore(sem_));
    EXPECT_EQ(1, OSAL_WaitSemaphore(sem_, 0));
}

TEST_F(SemaphoreTest, TimedWaitGivesUpAfterItsTimeOut) {
    ASSERT_EQ(0, OSAL_CreateSemaphore(&sem_, "s", 0));
    auto start = SteadyClock::now();
    EXPECT_EQ(0, OSAL_WaitSemaphore(sem_, 50));
    // msSince cuts to whole milliseconds, so a wait measured as 49.9 ms counts as 49.
    EXPECT_GE(msSince(start), 49);
}

TEST_F(SemaphoreTest, EndlessWaitReturnsWhenReleased) {
    ASSERT_EQ(0, OSAL_CreateSemaphore(&sem_, "s", 0));
    // The count starts at 0, so only this signal can end the endless wait. Should it come before
    // the wait begins, the count is kept and the wait still returns 1.
    std::thread releaser([this] {
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        OSAL_SignalSemaphore(sem_);
    });
    EXPECT_EQ(1, OSAL_WaitSemaphore(sem_, OSAL_WAIT_FOREVER));
    releaser.join();
}

TEST_F(SemaphoreTest, CountNeverPassesTheMaximum) {
    // Starting one below the maximum, the first signal fills the semaphore and the second is
    // refused. Once a wait has taken one count, a signal fits again.
    ASSERT_EQ(0, OSAL_CreateSemaphore(&sem_, "s", OSAL_SEM_MAX_COUNT - 1));
    EXPECT_EQ(1, OSAL_SignalSemaphore(sem_));
    EXPECT_EQ(0, OSAL_SignalSemaphore(sem_));
    EXPECT_EQ(1, OSAL_WaitSemaphore(sem_, 0));
    EXPECT_EQ(1, OSAL_SignalSemaphore(sem_));

    OSAL_SEM tooMany = nullptr;
    EXPECT_EQ(-1, OSAL_CreateSemaphore(&tooMany, "s", OSAL_SEM_MAX_COUNT + 1u));
    EXPECT_EQ(nullptr, tooMany);
}

TEST(SemaphoreNullTest, NullHandleIsRefused) {
    EXPECT_EQ(0, OSAL_WaitSemaphore(nullptr, 0));
    EXPECT_EQ(0, OSAL_SignalSemaphore(nullptr));
    EXPECT_EQ(-1, OSAL_CreateSemaphore(nullptr, "s", 0));
}

} // namespace
