/*
 * Runs of lines that the year walk takes the same way, so that a reader of
 * the log can add their figures at once rather than line by line.  The
 * plain rule is line_in_run; run_length finds a run by it, or, where the
 * processor has AVX2, by the fast loop of fast/, which must agree with it.
 */
#ifndef ZAVCALC_PERIOD_LOG_PERIOD_RUNS_H
#define ZAVCALC_PERIOD_LOG_PERIOD_RUNS_H

#include <cstddef>
#include <cstdint>

#include "accounting_period.h"
#include "period_log/read/log_line.h"
#include "period_log/year_walk/year_walk.h"

/* A run of lines that each step takes the same way: lines of the walk's
 * period (so that the walk stays where it is), and undated ones when they
 * may be in it; of one Month and Day field when day is set; when
 * outsideOf is set, none that passes the report's period test; and none
 * dated after today by notAfter (is_after_today), when it is set. */
struct RunRule {
    uint16_t startDay;
    int periodMonth;                    /* the walk's month: 1 to 12 */
    bool undatedToo;
    uint16_t month, day;                /* day 0: any date */
    const AccountingPeriod* outsideOf;  /* may be null */
    TodayLimit notAfter{0, 0};
};

/* Whether a line of that date belongs to the run. */
bool line_in_run(LineDate date, const RunRule* rule);

/* How many of the first count lines belong to the run, one after the
 * other, by line_in_run alone. */
size_t run_length_plain(const LineText* lines, size_t count, const RunRule* rule);

/* The same, or, with the fast loops, a count that may stop earlier at a
 * line whose date fields are of another shape than two digits each: every
 * line it counts belongs to the run. */
size_t run_length(const LineText* lines, size_t count, const RunRule* rule);

/* How many of the first count lines, from the first on, begin with its
 * first SAME_DATE_BYTES bytes, where those hold its Month and Day fields
 * whole (the last of them is not a digit): lines
 * whose date read_line_date reads as the first's, so that line_in_run
 * takes each as it takes the first.  0 where the first's do not. */
constexpr size_t SAME_DATE_BYTES = COLUMN_DAY + 3;
size_t same_date_run(const LineText* lines, size_t count);

/* How many of the first count lines go on in the rule's latest period with
 * no step but their sums: none while a group waits or before the first
 * dated line, else run_length with the latest period's month, undated lines
 * too, and none after today by notAfter. */
size_t latest_period_run(const YearRule* rule, const LineText* lines, size_t count, TodayLimit notAfter = {0, 0});

#endif
