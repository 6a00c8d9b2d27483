/*
 * Runs of lines that fit the layout, counted by the fast loop where the
 * processor has it and by the plain loop of line_check.cpp elsewhere: the
 * choice is made here, as summing.cpp makes it for the sums, so that the
 * plain rule knows nothing of the loop that must agree with it.
 */
#ifndef ZAVCALC_TOTALS_FITTING_RUNS_H
#define ZAVCALC_TOTALS_FITTING_RUNS_H

#include <cstddef>
#include <cstdint>

#include "totals/line_check.h"

/* The count of plainly_fitting_run_plain, by the fast loop where the
 * processor has it. */
size_t plainly_fitting_run(const LineText* lines, size_t count, FittingPeriod period = ANY_PERIOD);

/* How many of the batch's lines first to end - 1, from first on, the year
 * rule takes into its latest period with no step but their sums
 * (latest_period_run) and fits_plainly vouches for, not cut as the
 * cursor's notes say: a run whose lines all fit, so that the report sums
 * it in one pass and counts no misfit in it.  A line of an odd shape ends
 * the run, as do a new period and a line after today by notAfter. */
size_t latest_fitting_run(const YearRule* rule, const LineText* lines, size_t first, size_t end,
                          LongLineCursor* cursor, TodayLimit notAfter = {0, 0});

/* How many of the batch's lines first to end - 1 do not fit (line_fits),
 * cut as the cursor's notes say: the lines that the quick test vouches
 * for are passed over a run at a time, the others judged one by one. */
uint64_t count_misfits(const LineText* lines, size_t first, size_t end, LongLineCursor* cursor);

#endif
