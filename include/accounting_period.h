/*
 * The accounting period: from a start day of the month up to and including
 * today.  Only the month and the day of the system date matter; the log
 * carries no year and neither does anything here.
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
};

/* Days of each month by month number; index 0 is December, the month before
 * January, so that [month - 1] always finds the previous month.  February has
 * 28 days in every year: there is no leap-year rule anywhere. */
inline constexpr uint16_t DAYS_IN_MONTH[13] = {31, 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

#endif
