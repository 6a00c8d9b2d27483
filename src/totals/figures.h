/*
 * The figures of a set of lines: how many, their fees and their connection
 * time, whole and never wrapping (sums saturate).  The views and the
 * report's split by period count in these.
 */
#ifndef ZAVCALC_TOTALS_FIGURES_H
#define ZAVCALC_TOTALS_FIGURES_H

#include <cstddef>
#include <cstdint>

#include "saturate.h"
#include "totals/totals.h"

struct Figures {
    uint64_t accesses;   /* a line count: cannot reach the end of its range */
    int64_t fee;         /* yen */
    int64_t seconds;
};

void add_line_figures(Figures* figures, LineText text);

/* Here rather than out of line: the views add a line's figures for every
 * line they count, and a call costs more than the sums. */
inline void add_figures(Figures* to, const Figures* from)
{
    to->accesses += from->accesses;
    to->fee = saturating_add(to->fee, from->fee);
    to->seconds = saturating_add(to->seconds, from->seconds);
}

/* add_line_figures for a line whose figures are already read. */
inline void add_read_figures(Figures* figures, LineFigures line)
{
    figures->accesses++;
    figures->fee = saturating_add(figures->fee, line.fee);
    figures->seconds = saturating_add(figures->seconds, line.seconds);
}

/* The figures of count lines, summed as the report sums them (with AVX2,
 * by the pair loop): the same as add_line_figures for each in turn, since
 * no sum of so few lines' figures can come near the ends of 64 bits but
 * the fees', and those are never negative. */
Figures run_figures(const LineText* lines, size_t count);

#endif
