/*
 * A day of the calendar, and the calendar's rules that the date's sources,
 * the report's period, the year walk and the looking-back views share: the
 * months of a year, where December and January meet, and which years are
 * leap years (the proleptic Gregorian rule, for every year).
 */
#ifndef ZAVCALC_CALENDAR_DAY_H
#define ZAVCALC_CALENDAR_DAY_H

#include <cstdint>

/* A date of the proleptic Gregorian calendar.  The year is whole: the
 * looking-back views count years back from it and never wrap. */
struct CalendarDay {
    int month;          /* 1 to 12 */
    int day;            /* 1 to the month's length */
    int64_t year = 0;   /* every date source sets it */
};

constexpr int MONTHS_IN_YEAR = 12;
constexpr int FEBRUARY = 2;   /* the month whose length a leap year changes */

/* The month after a month (step 1) or before it (step -1), and how the
 * year changes on the way: the one place where December and January meet. */
struct MonthStep {
    int month;        /* 1 to 12 */
    int yearChange;   /* 1 from December to January, -1 back, else 0 */
};

constexpr MonthStep step_month(int month, int step)
{
    int to = month + step;
    if (to > MONTHS_IN_YEAR)
        return MonthStep{to - MONTHS_IN_YEAR, 1};
    if (to < 1)
        return MonthStep{to + MONTHS_IN_YEAR, -1};
    return MonthStep{to, 0};
}

/* Months counted as one number: month m of year y is y * 12 + m - 1, so
 * that the months between two are a subtraction and N months on an
 * addition.  The years given are far inside 64 bits' twelfth. */
constexpr int64_t month_number(int64_t year, int month)
{
    return year * MONTHS_IN_YEAR + (month - 1);
}

struct YearMonth {
    int64_t year;
    int month;   /* 1 to 12 */
};

/* The year and month of a month's number, for numbers below 0 too. */
constexpr YearMonth number_month(int64_t number)
{
    int64_t year = number / MONTHS_IN_YEAR;
    int64_t month = number % MONTHS_IN_YEAR;
    if (month < 0) {
        year--;
        month += MONTHS_IN_YEAR;
    }
    return YearMonth{year, static_cast<int>(month) + 1};
}

/* Every fourth year, but not a century unless it divides by 400. */
constexpr bool is_leap_year(int64_t year)
{
    return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
}

#endif
