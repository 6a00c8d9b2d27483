/*
 * The calendar of the periods and the looking-back views: the proleptic Gregorian calendar
 * for every year, year 0 and the years before it included.  Years are whole
 * 64-bit numbers; a step past the end of their range holds at the end
 * rather than wrap.
 */
#ifndef ZAVCALC_PERIOD_LOG_CALENDAR_H
#define ZAVCALC_PERIOD_LOG_CALENDAR_H

#include <cstddef>
#include <cstdint>

#include "calendar_day.h"

constexpr int DAYS_IN_WEEK = 7;
/* Room for a year as written: a sign and 19 digits, and the terminator. */
constexpr size_t YEAR_TEXT_MAX = 21;

/* The days of month in year, February's 29 in a leap year included. */
int days_in_month(int64_t year, int month);

/* Whether the month and day name a day of that year (02/30 does not). */
bool is_real_date(int64_t year, int month, int day);

/* 0 for Sunday up to 6 for Saturday. */
int weekday(CalendarDay date);

CalendarDay next_day(CalendarDay date);
CalendarDay previous_day(CalendarDay date);

/* -1, 0 or 1 as a lies before, on or after b. */
int compare_dates(CalendarDay a, CalendarDay b);

/* The days from first to last, both counted: 1 when last is not after
 * first, and at most SPAN_DAYS_MAX, which no period comes near. */
constexpr int SPAN_DAYS_MAX = 400;
int days_through(CalendarDay first, CalendarDay last);

/* The year with at least four digits, a year before 1 with a minus sign
 * ("-0001"); gives the length written into out (YEAR_TEXT_MAX bytes). */
size_t write_year(int64_t year, char* out);

/* Room for a date as written: the year, two separators, month and day. */
constexpr size_t DATE_TEXT_MAX = YEAR_TEXT_MAX + 6;

/* "2026-11-01", or "2026/11/01" with separator '/': the year as
 * write_year gives it; gives the length written into out. */
size_t write_date(CalendarDay date, char separator, char* out);

/* year + step, held at the ends of the 64-bit range. */
int64_t year_step(int64_t year, int64_t step);

#endif
