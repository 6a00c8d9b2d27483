/*
 * The figures of a set of lines: how many, their fees and their connection
 * time, whole and never wrapping (sums saturate).  The views and the
 * report's split by period count in these.
 */
#ifndef ZAVCALC_TOTALS_FIGURES_H
#define ZAVCALC_TOTALS_FIGURES_H

#include <cstddef>
#include <cstdint>

#include "totals/totals.h"

struct Figures {
    uint64_t accesses;   /* a line count: cannot reach the end of its range */
    int64_t fee;         /* yen */
    int64_t seconds;
};

void add_line_figures(Figures* figures, LineText text);
void add_figures(Figures* to, const Figures* from);

/* add_line_figures for a line whose figures are already read. */
void add_read_figures(Figures* figures, LineFigures line);

/* The figures of count lines, summed as the report sums them (with AVX2,
 * by the pair loop): the same as add_line_figures for each in turn, since
 * no sum of so few lines' figures can come near the ends of 64 bits but
 * the fees', and those are never negative. */
Figures run_figures(const LineText* lines, size_t count);

#endif
