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
#include "period_log/year_walk/period_runs.h"
#include "period_log/year_walk/year_walk.h"
#include "totals/figures.h"
#include "period_log/calendar/calendar.h"

constexpr int DAY_FIELD_MAX = 31;    /* a Day above this names no day of any month */
constexpr int PERIOD_DAYS_MAX = 32;  /* days of a period up to today, a leap day included */

/* Which of its two months a line of a period names: the start month, or
 * the month after it. */
enum { START_MONTH_SIDE, NEXT_MONTH_SIDE, MONTH_SIDES };

struct DaysTally {
    YearRule rule;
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
};

struct DaysView {
    CalendarDay first;   /* the period's first day */
    int dayCount;      /* days from the first day to today, both counted */
    int todayIndex;    /* dayCount - 1; -1 for a period that ended before today */
    Figures days[PERIOD_DAYS_MAX];
    Figures otherDates;
};

void days_start(DaysTally* tally, uint16_t startDay);

/* One line that the report counts, in file order: the step that a faster
 * way must agree with. */
void days_add_line(DaysTally* tally, LineText text);

/* The same, for a line whose date and figures are already read. */
void days_add_read_line(DaysTally* tally, LineDate date, LineFigures line);

/* Whether lines of that date go to their day's cell with no step but
 * their sums (the walk stays, the day is a day of the field); if so, rule
 * finds the run of such lines of that very date. */
bool days_takes_run(const DaysTally* tally, LineDate date, RunRule* rule);

/* Adds a run of lines of that date, which days_takes_run allowed, to its
 * day: the same as days_add_read_line for each. */
void days_add_run(DaysTally* tally, LineDate date, const Figures* run);

/* After the last line: settles the group that waits for the year rule,
 * as if a dated line of period month nextMonth followed (0: none). */
void days_settle(DaysTally* tally, int nextMonth);

/* The rows, once the report's last line is in (settled first, as the last
 * lines of the log). */
void days_finish(DaysTally* tally, const AccountingPeriod* period, DaysView* view);

/* The same for the period keyed by month of year, from its first day to
 * its last (today, when endsToday marks it), with lines of that period
 * alone, once days_settle has settled them: days_finish is this for the
 * current period. */
void days_finish_period(const DaysTally* tally, int64_t year, int month, CalendarDay first, CalendarDay last,
                        bool endsToday, DaysView* view);

#endif
