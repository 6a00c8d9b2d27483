/*
 * The figures of a set of lines, a line at a time or a run at once.
 */
#include "totals/figures.h"

void add_line_figures(Figures* figures, LineText text)
{
    add_read_figures(figures, LineFigures{parse_fee(text), parse_duration(text)});
}

Figures run_figures(const LineText* lines, size_t count)
{
    UsageTotals sums{};
    RunningTotals running{NetNames{"", ""}, &sums};
    add_kept_lines(&running, lines, count);
    return Figures{count, sums.totalFee, sums.totalSeconds};
}
