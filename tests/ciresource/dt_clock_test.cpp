// The receiver clock: set from a date or a TDT/TOT time field, it runs on
// with the monotonic tick and adds the TOT's local offset.
#include "ciresource/dt_calendar.h"
#include "ciresource/dt_clock.h"
#include "test_clock.h"

#include <gtest/gtest.h>

namespace {

TEST(DtClock, TdtTimeSetsTheClock) {
    tavello::os::ScopedTestClock clock;
    const uint8_t tdt[5] = {0xE0, 0x62, 0x12, 0x34, 0x56};
    dt_set_utc_time_mjd(tdt);
    EXPECT_EQ(dt_get_utc_time(), DT_DateToSeconds(2016, 2, 24, 12, 34, 56));
}

TEST(DtClock, LocalOffsetIsAddedOnceATotSetsIt) {
    tavello::os::ScopedTestClock clock;
    const DT_SystemTime_t pcTime{2026, 3, 0, 29, 1, 30, 0};
    dt_set_utc_time(&pcTime);
    int16_t offset = -1;
    uint8_t valid = 1;
    EXPECT_EQ(dt_get_local_time_offset(&offset, &valid), 0);
    EXPECT_EQ(valid, 0);
    EXPECT_EQ(dt_get_current_time(), dt_get_utc_time());

    dt_set_local_time_offset(60, 1);
    EXPECT_EQ(dt_get_local_time_offset(&offset, &valid), 60);
    EXPECT_EQ(valid, 1);
    EXPECT_EQ(dt_get_current_time(), DT_DateToSeconds(2026, 3, 29, 2, 30, 0));
    EXPECT_EQ(dt_get_current_time() - dt_get_utc_time(), 3600);
}

// Elapsed time comes from the 64-bit tick, so the 32-bit tick's wrap does
// not move the clock.
TEST(DtClock, RunsOnWithTheTickAcrossItsWrap) {
    tavello::os::ScopedTestClock clock(0xFFFFFFFFull - 5000);
    const DT_SystemTime_t pcTime{2030, 12, 2, 31, 23, 59, 50};
    dt_set_utc_time(&pcTime);
    clock->advance(10999);
    EXPECT_EQ(dt_get_utc_time(), DT_DateToSeconds(2031, 1, 1, 0, 0, 0));
}

} // namespace
