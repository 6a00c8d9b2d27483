/*
 * The accounting period: from a start day of the month up to and including
 * today.  The report uses only the month and the day of the system date;
 * the log carries no year.  Today's year is kept for the looking-back views,
 * which work out the year of each line from it.
 */
#ifndef ZAVCALC_ACCOUNTING_PERIOD_H
#define ZAVCALC_ACCOUNTING_PERIOD_H

#include <cstdint>

struct AccountingPeriod {
    uint8_t todayMonth;       /* 1 to 12 */
    uint8_t todayDay;         /* 1 to 31 */
    int16_t startMonth;       /* month in which the period begins */
    uint16_t startDay;        /* 0 until fixed: "not given" */
    uint16_t dayCount;        /* days from the start day to today, both counted */
    uint16_t daysThisMonth;
    uint16_t daysPrevMonth;
    int64_t todayYear;        /* read with the month and day; the report never uses it */
};

/* Days of each month by month number; index 0 is December, the month before
 * January, so that [month - 1] always finds the previous month.  February has
 * 28 days here in every year: the report's period goes by month and day
 * alone and knows no leap year.  The looking-back views, which know each
 * line's year, count February's 29th by their own calendar. */
inline constexpr uint16_t DAYS_IN_MONTH[13] = {31, 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

#endif
