/*
 * Summing kept lines with AVX2: the figures of add_to_totals (totals.h) for
 * every line, two lines at a time; and each line's figures, for the views.
 */
#ifndef ZAVCALC_PAIR_SUMS_H
#define ZAVCALC_PAIR_SUMS_H

#include <cstddef>

#include "totals/totals.h"

/* Adds the lines' fees and times, and the chosen net's figures, to totals.
 * Only where the processor has AVX2. */
void add_lines_avx2(const LineText* lines, size_t count, NetNames net, UsageTotals* totals);

/* Each line's fee and connection time, as parse_fee and parse_duration give
 * them, two lines at a time.  Only where the processor has AVX2. */
void read_line_figures_avx2(const LineText* lines, size_t count, LineFigures* figures);

#endif
