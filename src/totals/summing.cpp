/*
 * Summing the kept lines: the choice between the plain rules of totals.cpp
 * and the pair loop of fast/, made as loading makes it, where the
 * processor has AVX2.
 */
#include "totals/totals.h"

#include "fast/processor_check.h"
#if ZAVCALC_VECTOR
#include "totals/fast/pair_sums.h"
#endif

void read_line_figures(const LineText* lines, size_t count, LineFigures* figures)
{
#if ZAVCALC_VECTOR
    if (count > 1 && fast_loops_in_use()) {
        read_line_figures_avx2(lines, count, figures);
        return;
    }
#endif
    read_line_figures_plain(lines, count, figures);
}

void add_kept_lines(void* runningTotals, const LineText* lines, size_t count)
{
    RunningTotals* running = static_cast<RunningTotals*>(runningTotals);
#if ZAVCALC_VECTOR
    if (count > 1 && fast_loops_in_use()) {
        add_lines_avx2(lines, count, running->net, running->totals);
        return;
    }
#endif
    add_lines_plain(lines, count, running->net, running->totals);
}
