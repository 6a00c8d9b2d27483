/*
 * The proleptic Gregorian calendar (is_leap_year, calendar_day.h) for every
 * year the log's order leads back to, with the month lengths of
 * DAYS_IN_MONTH and February's 29th in a leap year.
 */
#include "period_log/calendar/calendar.h"

#include <cinttypes>
#include <cstdio>

#include "accounting_period.h"
#include "saturate.h"

namespace {

constexpr int64_t YEARS_IN_CYCLE = 400;   /* the calendar and the weekdays repeat */
constexpr int WEEKDAY_OF_YEAR_ZERO = 6;   /* 1 January of year 0 was a Saturday */

/* The year's place in its 400-year cycle, 0 to 399, for negative years too. */
int64_t year_in_cycle(int64_t year)
{
    int64_t rest = year % YEARS_IN_CYCLE;
    return rest < 0 ? rest + YEARS_IN_CYCLE : rest;
}

}  // namespace

int days_in_month(int64_t year, int month)
{
    if (month == 2 && is_leap_year(year))
        return 29;
    return DAYS_IN_MONTH[month];
}

bool is_real_date(int64_t year, int month, int day)
{
    return month >= 1 && month <= MONTHS_IN_YEAR && day >= 1 && day <= days_in_month(year, month);
}

int weekday(CalendarDay date)
{
    /* Days from 1 January of year 0 of the same cycle: the cycle has a
     * whole number of weeks, so the weekday is the same. */
    int64_t y = year_in_cycle(date.year);
    int64_t days = y * 365 + (y + 3) / 4 - (y + 99) / 100 + (y + 399) / 400;
    for (int month = 1; month < date.month; month++)
        days += days_in_month(y, month);
    days += date.day - 1;
    return static_cast<int>((days + WEEKDAY_OF_YEAR_ZERO) % DAYS_IN_WEEK);
}

CalendarDay next_day(CalendarDay date)
{
    if (date.day < days_in_month(date.year, date.month))
        return CalendarDay{date.month, date.day + 1, date.year};
    MonthStep next = step_month(date.month, 1);
    return CalendarDay{next.month, 1, year_step(date.year, next.yearChange)};
}

CalendarDay previous_day(CalendarDay date)
{
    if (date.day > 1)
        return CalendarDay{date.month, date.day - 1, date.year};
    MonthStep before = step_month(date.month, -1);
    int64_t year = year_step(date.year, before.yearChange);
    return CalendarDay{before.month, days_in_month(year, before.month), year};
}

int compare_dates(CalendarDay a, CalendarDay b)
{
    if (a.year != b.year)
        return a.year < b.year ? -1 : 1;
    if (a.month != b.month)
        return a.month < b.month ? -1 : 1;
    if (a.day != b.day)
        return a.day < b.day ? -1 : 1;
    return 0;
}

int days_through(CalendarDay first, CalendarDay last)
{
    int days = 1;
    for (CalendarDay at = first; compare_dates(at, last) < 0 && days < SPAN_DAYS_MAX; at = next_day(at))
        days++;
    return days;
}

size_t write_year(int64_t year, char* out)
{
    /* The magnitude in unsigned arithmetic: the smallest year has none in
     * signed 64 bits. */
    uint64_t magnitude = year < 0 ? uint64_t{0} - static_cast<uint64_t>(year) : static_cast<uint64_t>(year);
    int length = snprintf(out, YEAR_TEXT_MAX, "%s%04" PRIu64, year < 0 ? "-" : "", magnitude);
    return static_cast<size_t>(length);
}

size_t write_date(CalendarDay date, char separator, char* out)
{
    char year[YEAR_TEXT_MAX];
    write_year(date.year, year);
    int length = snprintf(out, DATE_TEXT_MAX, "%s%c%02d%c%02d", year, separator, date.month, separator, date.day);
    return static_cast<size_t>(length);
}

int64_t year_step(int64_t year, int64_t step)
{
    return saturating_add(year, step);
}
