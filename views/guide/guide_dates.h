// The calendar arithmetic of the TV guide: leap years, day numbers within a
// year and weekdays, in whole days of the Gregorian calendar. Pure integer
// functions; every division drops the remainder.
#ifndef TAVELLO_VIEWS_GUIDE_GUIDE_DATES_H
#define TAVELLO_VIEWS_GUIDE_GUIDE_DATES_H

// 1 for a Gregorian leap year, else 0.
int IsLeapYear(int year);
// The day's number within its year: 1 January gives 1.
int DayOfYear(int year, int month, int day);
// The days of the years from `from` up to but not including `to`; 0 when
// they are equal. Callers give to >= from.
int DaysBetweenYears(int from, int to);
// 0 = Sunday to 6 = Saturday (Zeller's congruence).
int WeekdayOf(int year, int month, int day);

#endif
