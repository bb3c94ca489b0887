// Guide time: calendar conversions both ways, the broadcast's MJD/BCD time
// fields and the receiver clock as the guide reads it.
#include "ciresource/dt_clock.h"
#include "si/epg_time.h"
#include "test_clock.h"

#include <gtest/gtest.h>

#include <ctime>

namespace {

// The comparison lets EXPECT_EQ take whole dates, and the stream operator below makes a failure
// print a readable date.
struct Date {
    int32_t year, month, day, hour, minute, second;
    bool operator==(const Date &o) const {
        return year == o.year && month == o.month && day == o.day && hour == o.hour &&
               minute == o.minute && second == o.second;
    }
};

std::ostream &operator<<(std::ostream &out, const Date &d) {
    return out << d.year << "-" << d.month << "-" << d.day << " " << d.hour << ":" << d.minute
               << ":" << d.second;
}

Date dateOf(int64_t seconds) {
    Date d{};
    EXPECT_EQ(EPG_SecondsToDate(seconds, &d.year, &d.month, &d.day, &d.hour, &d.minute, &d.second),
              0);
    return d;
}

int64_t secondsOf(const Date &d) {
    return EPG_DateToSeconds(d.year, d.month, d.day, d.hour, d.minute, d.second);
}

TEST(EpgTime, KnownDates) {
    struct Case {
        Date date;
        int64_t seconds;
    };
    // The two dates in 2000 lie 86400 seconds apart across the leap day of a century year. The
    // last case, 2222194500, is above 2147483647 and would not survive a signed 32-bit count.
    const Case cases[] = {
        {{1970, 1, 1, 0, 0, 0}, 0},
        {{2000, 2, 29, 0, 0, 0}, 951782400},
        {{2000, 3, 1, 0, 0, 0}, 951868800},
        {{2024, 1, 15, 10, 20, 30}, 1705314030},
        {{2024, 2, 29, 23, 59, 59}, 1709251199},
        {{2040, 6, 1, 20, 15, 0}, 2222194500},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(secondsOf(c.date), c.seconds) << c.date;
        EXPECT_EQ(dateOf(c.seconds), c.date) << c.seconds;
    }
}

// Every day from 1970 to 2099 at its first and last second, against the C
// library's calendar.
TEST(EpgTime, ConversionsInvertEachOtherEveryDayTo2099) {
    const int64_t end = EPG_DateToSeconds(2100, 1, 1, 0, 0, 0);
    for (int64_t midnight = 0; midnight < end; midnight += 86400) {
        // Adding 86399 gives 23:59:59, so an error of one second at either edge of a day shows up
        // as a wrong date.
        for (const int64_t seconds : {midnight, midnight + 86399}) {
            const time_t t = static_cast<time_t>(seconds);
            tm utc{};
            gmtime_r(&t, &utc);
            // The C library counts years from 1900 and months from 0.
            const Date expected{utc.tm_year + 1900, utc.tm_mon + 1, utc.tm_mday,
                                utc.tm_hour,        utc.tm_min,     utc.tm_sec};
            const Date date = dateOf(seconds);
            // ASSERT ends the test at the first wrong day; a calendar error would otherwise repeat
            // for thousands of days.
            ASSERT_EQ(date, expected) << seconds;
            ASSERT_EQ(secondsOf(date), seconds) << date;
        }
    }
}

TEST(EpgTime, BroadcastTimeFields) {
    // The first two bytes are the day number: 0xC079 is 49273, and 1970-01-01 is 40587, which
    // leaves 8686 days or 750470400 seconds. The BCD time 12:45:00 adds 45900.
    const uint8_t utc[5] = {0xC0, 0x79, 0x12, 0x45, 0x00};
    EXPECT_EQ(EPG_MjdUtcToSeconds(utc, 5), 750516300);
    EXPECT_EQ(EPG_MjdUtcToSeconds(utc, 4), 0);
    EXPECT_EQ(EPG_MjdUtcToSeconds(nullptr, 5), 0);
    // Day 0 is read as 65536, which is 24949 days after 1970-01-01.
    const uint8_t wrapped[5] = {0x00, 0x00, 0x00, 0x00, 0x00}; // MJD counted on after 2038
    EXPECT_EQ(EPG_MjdUtcToSeconds(wrapped, 5), EPG_DateToSeconds(2038, 4, 23, 0, 0, 0));

    // BCD again: 1 hour, 30 minutes and 15 seconds make 3600 + 1800 + 15 = 5415. A field of the
    // wrong length gives 0.
    const uint8_t duration[3] = {0x01, 0x30, 0x15};
    EXPECT_EQ(EPG_BcdDurationToSeconds(duration, 3), 5415u);
    EXPECT_EQ(EPG_BcdDurationToSeconds(duration, 2), 0u);
    const uint8_t aboveNine[3] = {0x00, 0x0A, 0x00}; // nibble 0xA counts as 10
    EXPECT_EQ(EPG_BcdDurationToSeconds(aboveNine, 3), 600u);
}

TEST(EpgTime, CurrentTimeAndWindowFollowTheReceiverClock) {
    tavello::os::ScopedTestClock clock;
    int32_t offset = -1;
    // Starts at 1 so that the 0 expected below proves the call wrote it. No local offset has been
    // set on the test clock yet.
    uint8_t valid = 1;
    EXPECT_EQ(EPG_GetLocalTimeOffset(&offset, &valid), 0);
    EXPECT_EQ(valid, 0);

    const uint8_t tot[5] = {0xE0, 0x62, 0x23, 0x30, 0x00}; // 2016-02-24 23:30 UTC
    dt_set_utc_time_mjd(tot);
    // The offset is given in minutes and read back in seconds. One hour takes 23:30 UTC past
    // midnight, so the window must begin on the 25th, the local day, and not on the 24th.
    dt_set_local_time_offset(60, 1);
    EXPECT_EQ(EPG_GetLocalTimeOffset(&offset, &valid), 3600);
    EXPECT_EQ(valid, 1);
    EXPECT_EQ(EPG_GetCurrentTime(), EPG_DateToSeconds(2016, 2, 25, 0, 30, 0));
    int64_t start = 0;
    int64_t end = 0;
    EPG_GetGuideWindow(&start, &end);
    EXPECT_EQ(start, EPG_DateToSeconds(2016, 2, 25, 0, 0, 0));
    EXPECT_EQ(end, start + 7 * 86400);
}

} // namespace
