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
#ifndef ZAVCALC_VIEWS_YEAR_RULE_H
#define ZAVCALC_VIEWS_YEAR_RULE_H

#include <cstdint>

#include "accounting_period.h"
#include "period_log/log_line.h"
#include "totals/totals.h"
#include "views/calendar.h"

/* The figures of a set of lines: whole, never wrapping (sums saturate). */
struct Figures {
    uint64_t accesses;   /* a line count: cannot reach the end of its range */
    int64_t fee;         /* yen */
    int64_t seconds;
};

void add_line_figures(Figures* figures, LineText text);
void add_figures(Figures* to, const Figures* from);

/* add_line_figures for a line whose figures are already read. */
void add_read_figures(Figures* figures, LineFigures line);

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

/* A run of lines that each step takes the same way: lines of the walk's
 * period (so that the walk stays where it is), and undated ones when they
 * may be in it; of one Month and Day field when day is set; and, when
 * outsideOf is set, none that passes the report's period test.  The views
 * add such a run's figures at once rather than line by line. */
struct RunRule {
    uint16_t startDay;
    int periodMonth;                    /* the walk's month: 1 to 12 */
    bool undatedToo;
    uint16_t month, day;                /* day 0: any date */
    const AccountingPeriod* outsideOf;  /* may be null */
};

/* The figures of count lines, summed as the report sums them (with AVX2,
 * by the pair loop): the same as add_line_figures for each in turn, since
 * no sum of so few lines' figures can come near the ends of 64 bits but
 * the fees', and those are never negative. */
Figures run_figures(const LineText* lines, size_t count);

/* Whether a line of that date belongs to the run. */
bool line_in_run(LineDate date, const RunRule* rule);

/* How many of the first count lines belong to the run, one after the
 * other: every one of them does by line_in_run, and the count stops at
 * the first that does not, or, with the fast loops, may stop earlier at a
 * line whose date fields are of another shape than two digits each. */
size_t run_length(const LineText* lines, size_t count, const RunRule* rule);

/* The year in which the current period (the report's) starts: today's, or
 * the year before when it started in December and today is in January. */
int64_t current_period_year(const AccountingPeriod* period);

/* Whether the walk's latest period is the report's current one. */
bool walk_ends_in_current(const PeriodWalk* walk, const AccountingPeriod* period);

/* The year of the walk's period that had passed yearsOn year ends, once the
 * walk has taken the last line. */
int64_t year_of_walk(const PeriodWalk* walk, const AccountingPeriod* period, int64_t yearsOn);

/* The first and last day of the period that starts in month of year: a
 * start day that the month does not have moves the start to the 1st of
 * the month after; the end is the day before the next period starts. */
CivilDate period_first_day(int64_t year, int month, uint16_t startDay);
CivilDate period_last_day(int64_t year, int month, uint16_t startDay);

/* The report's lines split by the year rule: the lines of its current
 * period, and those that the rule puts in another period or in none.  Fed
 * with exactly the lines the report keeps, in order. */
struct ReportLinesSplit {
    PeriodWalk walk;
    Figures latest;   /* the lines of the walk's latest period */
    Figures others;   /* lines of earlier periods and undated lines before the first dated one */
};

ReportLinesSplit report_split_start(uint16_t startDay);
void report_split_add(ReportLinesSplit* split, LineText text);
/* The same, for a line whose date and figures are already read. */
void report_split_add_read(ReportLinesSplit* split, LineDate date, LineFigures line);

/* The report's lines that lie outside its current period, once the last
 * line is in. */
Figures report_split_others(const ReportLinesSplit* split, const AccountingPeriod* period);

/* Where the latest period began among the report's lines: enough to know
 * which of them lie in earlier periods without summing anything twice.  Fed
 * with exactly the lines the report keeps, in order. */
struct LatestPeriodStart {
    PeriodWalk walk;
    uint64_t lines;         /* lines seen */
    uint64_t latestStart;   /* the index of the latest period's first line */
};

LatestPeriodStart latest_start_begin(uint16_t startDay);

/* Whether the line begins a new latest period. */
bool latest_start_add(LatestPeriodStart* tracker, LineText text);

/* How many of the report's first lines lie outside its current period:
 * all of them unless the latest period is the current one, and then those
 * before it.  report_split_others sums the same lines. */
uint64_t lines_before_current(const LatestPeriodStart* tracker, const AccountingPeriod* period);

#endif
