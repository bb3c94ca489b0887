// A started guide on a fresh database file in the test's data folder, with
// the receiver clock frozen at a chosen local time.
#ifndef TAVELLO_TESTS_SI_GUIDE_FIXTURE_H
#define TAVELLO_TESTS_SI_GUIDE_FIXTURE_H

#include "ciresource/dt_clock.h"
#include "data_folder.h"
#include "epg_tasks.h"
#include "stick/db/db_create.h"
#include "test_clock.h"

#include <gtest/gtest.h>

namespace tavello::test {

class GuideTest : public DataFolderTest {
protected:
    void SetUp() override {
        DataFolderTest::SetUp();
        ASSERT_EQ(DB_CreateAllTables(), 0);
        EPG_SetInitialised(1);
    }

    // The clock stands still at this local time (no local offset).
    void setLocalTime(uint16_t year, uint16_t month, uint16_t day, uint16_t hour, uint16_t minute,
                      uint16_t second) {
        const DT_SystemTime_t time{year, month, 0, day, hour, minute, second};
        dt_set_utc_time(&time);
        dt_set_local_time_offset(0, 1);
    }

    os::ScopedTestClock clock_;
};

} // namespace tavello::test

#endif
