/*
 * The quick test of a fitting line (fits_plainly, line_check.h) four lines
 * a register with AVX2.  When every line of a long log is kept, the report
 * judges each for its note on the lines that do not fit; the quick test a
 * line at a time was a large part of what the report spends on a kept line
 * (bench/run's "all kept" lines measure it against one pass, wc -l).
 *
 * The same test with the period of each line, by its date's digits, finds
 * the runs of the report's latest period whose lines all fit: those it
 * sums without judging a line again.
 *
 * It must agree with plainly_fitting_run_plain (line_check.h): the same
 * count of leading lines that fits_plainly vouches for as not cut, each of
 * the period asked for.
 */
#ifndef ZAVCALC_PLAIN_FITS_H
#define ZAVCALC_PLAIN_FITS_H

#include <cstddef>

#include "totals/line_check.h"

/* Only where the processor has AVX2. */
size_t plainly_fitting_run_avx2(const LineText* lines, size_t count, FittingPeriod period);

#endif
