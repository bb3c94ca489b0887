// The calendar arithmetic of the TV guide: leap years, day numbers within a
// year and weekdays, in whole days of the Gregorian calendar (integer
// functions; every division drops the remainder), and the day of a time of
// the receiver's clock.
#ifndef TAVELLO_VIEWS_GUIDE_GUIDE_DATES_H
#define TAVELLO_VIEWS_GUIDE_GUIDE_DATES_H

#include <cstdint>

// 1 for a Gregorian leap year, else 0.
int IsLeapYear(int year);
// The day's number within its year: 1 January gives 1.
int DayOfYear(int year, int month, int day);
// The days of the years from `from` up to but not including `to`; 0 when
// they are equal. Callers give to >= from.
int DaysBetweenYears(int from, int to);
// 0 = Sunday to 6 = Saturday (Zeller's congruence).
int WeekdayOf(int year, int month, int day);

// A day as the guide names it: year, month (1 to 12), day and weekday.
struct GuideDate {
    int32_t year = 1970;
    int32_t month = 1;
    int32_t day = 1;
    int32_t week = 4;
};

// The day of guide seconds (the receiver's clock, no time zone applied).
GuideDate GuideDateOf(int64_t seconds);
// -1, 0 or 1 as a lies before, on or after b (the weekday is not compared).
int CompareGuideDates(const GuideDate &a, const GuideDate &b);

#endif
