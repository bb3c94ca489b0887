/*
 * Splits receiver seconds into a calendar day and counts days in plain integers, without any
 * shared state. GuideDateOf takes year, month and day from EPG_SecondsToDate and adds the weekday
 * from WeekdayOf.
 */
#include "guide_dates.h"

#include "si/epg_time.h"

namespace {

constexpr int kMonthDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

} // namespace

int IsLeapYear(int year) {
    return (year % 400 == 0 || (year % 4 == 0 && year % 100 != 0)) ? 1 : 0;
}

int DayOfYear(int year, int month, int day) {
    int days = day;
    for (int m = 1; m < month && m <= 12; ++m) {
        days += kMonthDays[m - 1];
    }
    // The table gives February 28 days, so the leap day counts from March on: 1 March 2024 is 1 +
    // 31 + 28 + 1 = 61.
    if (month >= 3) {
        days += IsLeapYear(year);
    }
    return days;
}

int DaysBetweenYears(int from, int to) {
    int days = 0;
    for (int year = from; year < to; ++year) {
        days += 365 + IsLeapYear(year);
    }
    return days;
}

int WeekdayOf(int year, int month, int day) {
    // January and February count as months 13 and 14 of the year before, which puts the leap day
    // last.
    if (month == 1 || month == 2) {
        month += 12;
        year -= 1;
    }
    const int century = year / 100;
    const int yearOfCentury = year % 100;
    int w = yearOfCentury + yearOfCentury / 4 + century / 4 - 2 * century +
            (26 * (month + 1)) / 10 + day - 1;
    // The remainder keeps the sign of w: 1 March 2000 gives -25, then -4, and adding 7 makes 3,
    // Wednesday.
    w %= 7;
    if (w < 0) {
        w += 7;
    }
    return w;
}

GuideDate GuideDateOf(int64_t seconds) {
    GuideDate date;
    int32_t hour = 0;
    int32_t minute = 0;
    int32_t second = 0;
    EPG_SecondsToDate(seconds, &date.year, &date.month, &date.day, &hour, &minute, &second);
    date.week = WeekdayOf(date.year, date.month, date.day);
    return date;
}

int CompareGuideDates(const GuideDate &a, const GuideDate &b) {
    if (a.year != b.year) {
        return a.year < b.year ? -1 : 1;
    }
    if (a.month != b.month) {
        return a.month < b.month ? -1 : 1;
    }
    if (a.day != b.day) {
        return a.day < b.day ? -1 : 1;
    }
    return 0;
}
