/*
 * The figures of a set of lines, a line at a time or a run at once.
 */
#include "totals/figures.h"

#include "saturate.h"

void add_line_figures(Figures* figures, LineText text)
{
    add_read_figures(figures, LineFigures{parse_fee(text), parse_duration(text)});
}

void add_read_figures(Figures* figures, LineFigures line)
{
    figures->accesses++;
    figures->fee = saturating_add(figures->fee, line.fee);
    figures->seconds = saturating_add(figures->seconds, line.seconds);
}

void add_figures(Figures* to, const Figures* from)
{
    to->accesses += from->accesses;
    to->fee = saturating_add(to->fee, from->fee);
    to->seconds = saturating_add(to->seconds, from->seconds);
}

Figures run_figures(const LineText* lines, size_t count)
{
    UsageTotals sums{};
    RunningTotals running{NetNames{"", ""}, &sums};
    add_kept_lines(&running, lines, count);
    return Figures{count, sums.totalFee, sums.totalSeconds};
}
