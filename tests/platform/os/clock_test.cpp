/*
 * Checks that the OSAL's sleep, tick and wall-time functions follow a test clock while one is in
 * scope, and the system clock otherwise. A test that needs a sleeper starts its thread, waits
 * until the clock counts it as asleep and only then moves the time; a sleep begun after the
 * advance would get a later deadline.
 */
#include "clock.h"
#include "osal.h"
#include "test_clock.h"
#include "wait_until.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <thread>

namespace {

using tavello::os::currentClock;
using tavello::os::ScopedTestClock;
using tavello::os::systemClock;

TEST(TestClockTest, SleeperWakesOnlyWhenAdvancedPastItsDeadline) {
    ScopedTestClock clock;
    std::atomic<bool> woke{false};
    std::thread sleeper([&] {
        OSAL_Sleep(250);
        woke = true;
    });
    ASSERT_TRUE(clock->waitForSleepers(1));
    clock->advance(249);
    // Without this, a sleeper woken too early might not have set the flag yet when it is read.
    ASSERT_TRUE(tavello::test::ThreadsSettled("249 ms"));
    EXPECT_FALSE(woke);
    clock->advance(1);
    sleeper.join();
    EXPECT_TRUE(woke);
    EXPECT_EQ(0, clock->sleepers());
}

TEST(TestClockTest, TickIsTheMonotonicValueCutTo32Bits) {
    // Five below 2^32: the low 32 bits are 0xFFFFFFFB, and ten more wrap them to 5 while the
    // 64-bit value goes on to 2^32 + 5.
    const uint64_t start = (uint64_t{1} << 32) - 5;
    ScopedTestClock clock(start);
    EXPECT_EQ(start, OSAL_GetTickCount64());
    EXPECT_EQ(0xFFFFFFFBu, OSAL_GetTickCount());
    clock->advance(10);
    EXPECT_EQ(5u, OSAL_GetTickCount());
    EXPECT_EQ(start + 10, OSAL_GetTickCount64());
}

TEST(TestClockTest, LocalTimeMovesWithTheClock) {
    // Local time depends on the zone of the process, so the fields below hold on every machine
    // only with UTC.
    setenv("TZ", "UTC", 1);
    tzset();
    ScopedTestClock clock(1000, 1767225600); // 2026-01-01 00:00:00, a Thursday
    OSAL_LocalTime now{};
    OSAL_GetLocalTime(&now);
    EXPECT_EQ(2026, now.year);
    EXPECT_EQ(1, now.month);
    EXPECT_EQ(1, now.day);
    EXPECT_EQ(4, now.weekday);
    EXPECT_EQ(0, now.hour);
    clock->advance(90061234); // 1 day, 1 h, 1 min, 1.234 s
    OSAL_GetLocalTime(&now);
    EXPECT_EQ(2, now.day);
    EXPECT_EQ(5, now.weekday);
    EXPECT_EQ(1, now.hour);
    EXPECT_EQ(1, now.minute);
    EXPECT_EQ(1, now.second);
    EXPECT_EQ(234, now.millisecond);
    // 90061234 ms are 90061 whole seconds; the remaining 234 ms are cut off here.
    EXPECT_EQ(1767225600 + 90061, OSAL_GetUtcSeconds());
}

TEST(TestClockTest, StepsLetACyclicSleeperRunAtEachStep) {
    ScopedTestClock clock(0);
    std::atomic<int> rounds{0};
    std::thread cyclic([&] {
        for (int i = 0; i < 10; ++i) {
            OSAL_Sleep(100);
            rounds++;
        }
    });
    ASSERT_TRUE(clock->waitForSleepers(1));
    // One jump of 500 ms would end a single sleep, as the next deadline counts from the new time.
    // In steps, the thread wakes, counts and sleeps again at 100, 200, 300, 400 and 500.
    clock->advanceInSteps(500, 100);
    EXPECT_EQ(5, rounds.load());
    clock->advanceInSteps(500, 100);
    cyclic.join();
    EXPECT_EQ(10, rounds.load());
}

TEST(TestClockTest, RetiredClockReleasesSleepersAndRestoresTheRealClock) {
    // Declared outside the block because the thread outlives the clock: its sleep is ended by the
    // clock's destruction, not by time passing.
    std::thread sleeper;
    {
        ScopedTestClock clock;
        EXPECT_EQ(clock.get(), &currentClock());
        sleeper = std::thread([] { OSAL_Sleep(1000000); });
        ASSERT_TRUE(clock->waitForSleepers(1));
    }
    sleeper.join();
    EXPECT_EQ(&systemClock(), &currentClock());
}

TEST(SystemClockTest, SleepAdvancesTheRealTick) {
    uint64_t before = OSAL_GetTickCount64();
    OSAL_Sleep(20);
    EXPECT_GE(OSAL_GetTickCount64() - before, 19u);
    EXPECT_GT(OSAL_GetUtcSeconds(), 1700000000);
}

} // namespace
