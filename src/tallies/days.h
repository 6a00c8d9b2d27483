/*
 * The days view's figures: the report's lines by the day they name, with
 * the year worked out as the year rule does.  Only the current period can
 * have days, and it can only be the walk's latest period, so the lines of
 * one period at a time are held by month and day; when a new period
 * begins, the held lines can be no day of the current period and go to the
 * other dates.
 */
#ifndef ZAVCALC_VIEWS_DAYS_H
#define ZAVCALC_VIEWS_DAYS_H

#include <cstdint>

#include "accounting_period.h"
#include "period_log/read/log_line.h"
#include "period_log/year_walk/year_walk.h"
#include "totals/figures.h"
#include "period_log/calendar/calendar.h"
#include "walk/tally.h"

constexpr int DAY_FIELD_MAX = 31;    /* a Day above this names no day of any month */
constexpr int PERIOD_DAYS_MAX = 32;  /* days of a period up to today, a leap day included */

/* Which of its two months a line of a period names: the start month, or
 * the month after it. */
enum { START_MONTH_SIDE, NEXT_MONTH_SIDE, MONTH_SIDES };

struct DaysTally {
    uint16_t startDay;
    int latestMonth;         /* the start month of the walk's latest period; 0 before the first */
    LineDate waitingDate;    /* the first line of the group that waits for the rule */
    Figures waitingFirst;    /* its figures */
    Figures waitingRest;     /* the undated lines after it */
    Figures held[MONTH_SIDES][DAY_FIELD_MAX + 1];   /* the latest period's dated lines */
    uint64_t heldPeriod[MONTH_SIDES][DAY_FIELD_MAX + 1];   /* which period each one holds */
    uint64_t periodNumber;   /* counts the periods met */
    Figures heldTotal;       /* all that held has of the latest period */
    Figures others;          /* lines of the latest period that are no day of it */
    Figures earlier;         /* lines of earlier periods, or of none */
    bool everyYear;          /* --every-year: the earlier lines are among the other dates too */
    /* Without everyYear, the start month of the only period whose lines
     * are shown (the current one's): the lines of a period of another
     * month are passed over.  0: none is. */
    int targetMonth;
};

struct DaysView {
    CalendarDay first;   /* the period's first day */
    int dayCount;      /* days from the first day to today, both counted */
    int todayIndex;    /* dayCount - 1; -1 for a period that ended before today */
    Figures days[PERIOD_DAYS_MAX];
    Figures otherDates;
};

void days_start(DaysTally* tally, uint16_t startDay);

/* The days' tally (tally.h), told of the lines that the report counts. */
Tally days_tally(DaysTally* tally);

/* The rows, once the report's last line is in and the walk is finished
 * (line_walk_finish). */
void days_finish(const DaysTally* tally, const AccountingPeriod* period, DaysView* view);

/* The same for the period keyed by month of year, from its first day to
 * its last (today, when endsToday marks it), with lines of that period
 * alone, once the walk has settled them: days_finish is this for the
 * current period. */
void days_finish_period(const DaysTally* tally, int64_t year, int month, CalendarDay first, CalendarDay last,
                        bool endsToday, DaysView* view);

#endif
