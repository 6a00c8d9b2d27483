/*
 * The report's own sink: the lines it keeps, summed as loading hands them
 * on and split by the year walk into those of the walk's latest period and
 * the rest (lines of earlier periods, and undated lines before the first
 * dated one).  This split is the one way the program knows which of the
 * report's lines lie outside its current period: the report's note,
 * --json's earlierPeriods and history's note all read it.
 */
#ifndef ZAVCALC_TOTALS_REPORT_LINES_H
#define ZAVCALC_TOTALS_REPORT_LINES_H

#include <cstddef>
#include <cstdint>

#include "accounting_period.h"
#include "period_log/year_walk/year_walk.h"
#include "totals/totals.h"
#include "usage_totals.h"
#include "walk/line_walk.h"

struct LineSums {
    UsageTotals sums;   /* the fees, times and the net's figures */
    uint64_t lines;
    uint64_t misfits;   /* of them, those that do not fit the layout (when counted) */
    uint64_t afterToday;   /* of them, those dated after today (is_after_today) */
};

struct ReportLines {
    NetNames net;
    PeriodWalk walk;    /* the walk as its latest period opened */
    LineSums latest;    /* the lines of the walk's latest period */
    LineSums waiting;   /* the group that waits for the rule (year_walk.h) */
    LineSums others;    /* every other line */
    bool countsMisfits;    /* the report's note or JSON says how many lines do not fit */
    bool waitingFits;      /* the waiting group's first line fits the layout */
    bool waitingAfterToday;   /* its date, should it keep it, is after today */
    const AccountingPeriod* today;   /* the lines after today are counted in it; null: none */
    bool everyYear;        /* --every-year: every line kept counts, not the current period's alone */
    uint64_t noPeriodLines;   /* of the others, the lines before the first dated one */
    int64_t noPeriodFee;
    /* The lines before the report's first, which loading drops, and their
     * fees alone: none of them lies in the current period.  Of them, those
     * before the first dated one lie in no period. */
    LineSums passed;
    uint64_t passedNoPeriodLines;
    int64_t passedNoPeriodFee;
};

ReportLines report_lines_start(NetNames net, uint16_t startDay);

/* The report's tally (tally.h) among walk's, which it asks to judge the
 * lines' fit when it counts misfits (in the current period's month alone,
 * unless everyYear) and to tell the lines after today when it has today. */
void report_lines_join(ReportLines* report, LineWalk* walk);

/* The report's figures once its last line is in and the walk is finished
 * (line_walk_finish): the lines of its current period, which are the last it
 * keeps (with everyYear, every line it keeps); in earlier* those it keeps
 * outside the current period; in passed* those before its first. */
void report_lines_settle(ReportLines* report, const AccountingPeriod* period, UsageTotals* totals);

#endif
