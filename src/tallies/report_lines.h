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
#include "period_log/read/log_load.h"
#include "period_log/year_walk/year_walk.h"
#include "tallies/last_lines.h"
#include "totals/totals.h"
#include "usage_totals.h"

struct LineSums {
    UsageTotals sums;   /* the fees, times and the net's figures */
    uint64_t lines;
    uint64_t misfits;   /* of them, those that do not fit the layout (when counted) */
    uint64_t afterToday;   /* of them, those dated after today (is_after_today) */
};

struct ReportLines {
    NetNames net;
    YearRule rule;
    LineSums latest;    /* the lines of the walk's latest period */
    LineSums waiting;   /* the group that waits for the rule (year_walk.h) */
    LineSums others;    /* every other line */
    bool countsMisfits;    /* the report's note or JSON says how many lines do not fit */
    bool waitingFits;      /* the waiting group's first line fits the layout */
    bool waitingAfterToday;   /* its date, should it keep it, is after today */
    const AccountingPeriod* today;   /* the lines after today are counted in it; null: none */
    bool everyYear;        /* --every-year: every line kept counts, not the current period's alone */
    LongLines longLines;   /* loading's notes of a batch's long lines */
    LastLines* last;       /* set: the lines' count and last ten are kept there too */
    uint64_t noPeriodLines;   /* of the others, the lines before the first dated one */
    int64_t noPeriodFee;
    /* The lines before the report's first, which loading drops, and their
     * fees alone: none of them lies in the current period.  Of them, those
     * before the first dated one lie in no period. */
    LineSums passed;
    bool passedDated;   /* a dated line has been passed over */
    uint64_t passedNoPeriodLines;
    int64_t passedNoPeriodFee;
};

ReportLines report_lines_start(NetNames net, uint16_t startDay);

/* One line that the report keeps, in file order: the step that the batch
 * sink must agree with.  longer: the line was cut to its first 78 bytes. */
void report_lines_add(ReportLines* report, LineText text, bool longer = false);

/* report_lines_add for each of count lines; a run of lines that stays in
 * the latest period is summed at once (latest_fitting_run or run_length,
 * add_kept_lines).  The lines that do not fit are counted here, where
 * loading's notes of the batch's long lines are at hand. */
void take_report_lines(void* reportLines, const LineText* lines, size_t count);

/* The sink's lead (log_load.h): the year rule's view of the lines before
 * the report's first (year_rule_lead). */
void report_lines_lead(void* reportLines, int periodMonth);

/* The sink's passed (log_load.h): the lines loading drops, summed apart. */
void pass_report_lines(void* reportLines, const LineText* lines, size_t count);

/* The sink's passedSums: the same lines, counted and summed by loading. */
void pass_report_sums(void* reportLines, uint64_t lines, int64_t fee);

inline KeptLineSink report_lines_sink(ReportLines* report)
{
    return KeptLineSink{take_report_lines, report, &report->longLines, report_lines_lead, pass_report_lines,
                        pass_report_sums};
}

/* The report's figures once its last line is in (the waiting group is
 * settled first): the lines of its current period, which are the last it
 * keeps (with everyYear, every line it keeps); in earlier* those it keeps
 * outside the current period; in passed* those before its first. */
void report_lines_settle(ReportLines* report, const AccountingPeriod* period, UsageTotals* totals);

#endif
