/*
 * Runs of lines of one period, four lines a register with AVX2.  The views
 * spend most of their time on long runs of lines that change nothing but
 * sums: a history's period, a day of the days view, the report's latest
 * period.  Finding where such a run ends by testing four dates at once,
 * and summing the run with the pair loop of totals/fast, costs a few
 * nanoseconds a line, against tens for the line steps (bench/run measures
 * --history against one pass over the file, the days and nets against the
 * report).
 *
 * It must agree with run_length_plain (line_in_run on read_line_date,
 * period_runs.h): every line it counts is one that line_in_run takes.  It
 * vouches only for a line of at least nine bytes whose Month and Day fields
 * are two digits each, ended by a byte that is not a digit; at any other
 * line it stops, and the caller takes that line by the line step.
 */
#ifndef ZAVCALC_FAST_PERIOD_RUNS_H
#define ZAVCALC_FAST_PERIOD_RUNS_H

#include <cstddef>

#include "period_log/year_walk/period_runs.h"

/* Only where the processor has AVX2. */
size_t run_length_avx2(const LineText* lines, size_t count, const RunRule* rule);

#endif
