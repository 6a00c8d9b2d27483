/*
 * The year rule: which period each log line belongs to, and in which year.
 *
 * A line whose Day is at least the start day belongs to the period that
 * starts in its Month, any other to the period that starts in the month
 * before (January's to December's).  A line whose Month is not 1 to 12 or
 * whose Day reads 0 is undated: it belongs to the period of the nearest
 * dated line before it, and a line before the first dated one to none.
 *
 * The log has no year, but its lines are in time order: going back from the
 * last line, a period lies in the same year as the one after it unless its
 * start month is after that one's, and then a year earlier.  The walk here
 * goes forward instead and counts the year ends it passes; the last line
 * then fixes every year (year_of_walk).  Since the periods met going forward
 * never go back, each period's lines are one unbroken run of the log, and
 * the current period can only be the last run.  A gap of more than a year
 * without any line cannot be seen.
 */
#ifndef ZAVCALC_PERIOD_LOG_YEAR_WALK_H
#define ZAVCALC_PERIOD_LOG_YEAR_WALK_H

#include <cstdint>

#include "accounting_period.h"
#include "period_log/log_line.h"

/* The month whose period holds a line of that date, 1 to 12; 0 for an
 * undated line. */
int line_period_month(LineDate date, uint16_t startDay);

struct PeriodWalk {
    uint16_t startDay;
    int month;         /* the period month of the latest dated line; 0 before the first */
    int64_t yearsOn;   /* year ends passed since the first dated line */
};

enum WalkStep {
    WALK_NO_PERIOD,     /* before the first dated line */
    WALK_SAME_PERIOD,   /* the period of the line before */
    WALK_NEW_PERIOD,    /* a period begins: walk->month and walk->yearsOn name it */
};

PeriodWalk period_walk_start(uint16_t startDay);

/* Moves the walk on by one line. */
WalkStep period_walk_add(PeriodWalk* walk, LineDate date);

/* The year in which the current period (the report's) starts: today's, or
 * the year before when it started in December and today is in January. */
int64_t current_period_year(const AccountingPeriod* period);

/* Whether the walk's latest period is the report's current one. */
bool walk_ends_in_current(const PeriodWalk* walk, const AccountingPeriod* period);

/* The year of the walk's period that had passed yearsOn year ends, once the
 * walk has taken the last line. */
int64_t year_of_walk(const PeriodWalk* walk, const AccountingPeriod* period, int64_t yearsOn);

#endif
