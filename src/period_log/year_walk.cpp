/*
 * The year rule, a line at a time.  These are the plain functions that any
 * faster way of walking the log must agree with.
 */
#include "period_log/year_walk.h"

#include "views/calendar.h"

int line_period_month(LineDate date, uint16_t startDay)
{
    if (date.month < 1 || date.month > MONTHS_IN_YEAR || date.day == 0)
        return 0;
    if (date.day >= startDay)
        return date.month;
    return date.month == 1 ? MONTHS_IN_YEAR : date.month - 1;
}

PeriodWalk period_walk_start(uint16_t startDay)
{
    return PeriodWalk{startDay, 0, 0};
}

WalkStep period_walk_add(PeriodWalk* walk, LineDate date)
{
    int month = line_period_month(date, walk->startDay);
    if (month == 0)
        return walk->month == 0 ? WALK_NO_PERIOD : WALK_SAME_PERIOD;
    if (month == walk->month)
        return WALK_SAME_PERIOD;
    /* A start month before the one of the line before: a year has ended.
     * One count a line at most, so it cannot reach the end of its range. */
    if (walk->month != 0 && month < walk->month)
        walk->yearsOn++;
    walk->month = month;
    return WALK_NEW_PERIOD;
}

int64_t current_period_year(const AccountingPeriod* period)
{
    if (period->startMonth == MONTHS_IN_YEAR && period->todayMonth == 1)
        return year_step(period->todayYear, -1);
    return period->todayYear;
}

bool walk_ends_in_current(const PeriodWalk* walk, const AccountingPeriod* period)
{
    return walk->month != 0 && walk->month == period->startMonth;
}

int64_t year_of_walk(const PeriodWalk* walk, const AccountingPeriod* period, int64_t yearsOn)
{
    int64_t lastYear = current_period_year(period);
    if (walk->month > period->startMonth)
        lastYear = year_step(lastYear, -1);
    return year_step(lastYear, -(walk->yearsOn - yearsOn));
}
