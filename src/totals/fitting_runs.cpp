/*
 * Runs of fitting lines: the choice between the plain loop of
 * line_check.cpp and the AVX2 loop of fast/, and what the report counts
 * with it.
 */
#include "totals/fitting_runs.h"

#include "fast/processor_check.h"
#include "period_log/year_walk/year_walk.h"
#if ZAVCALC_VECTOR
#include "totals/fast/plain_fits.h"
#endif

size_t plainly_fitting_run(const LineText* lines, size_t count, FittingPeriod period)
{
#if ZAVCALC_VECTOR
    if (fast_loops_in_use())
        return plainly_fitting_run_avx2(lines, count, period);
#endif
    return plainly_fitting_run_plain(lines, count, period);
}

size_t latest_fitting_run(const YearRule* rule, const LineText* lines, size_t first, size_t end,
                          LongLineCursor* cursor, TodayLimit notAfter)
{
    /* A line that fits plainly is dated, so only the latest period's own
     * lines go on in it: undated ones are no part of such a run. */
    if (!year_rule_runs_in_latest(rule))
        return 0;
    size_t stop = next_long_line(cursor, first, end);
    return plainly_fitting_run(lines + first, stop - first, FittingPeriod{rule->walk.startDay, rule->walk.month, notAfter});
}

uint64_t count_misfits(const LineText* lines, size_t first, size_t end, LongLineCursor* cursor)
{
    uint64_t misfits = 0;
    size_t i = first;
    while (i < end) {
        size_t stop = next_long_line(cursor, i, end);
        i += plainly_fitting_run(lines + i, stop - i);
        if (i < end) {
            misfits += !line_fits(lines[i], is_long_line(cursor, i));
            i++;
        }
    }
    return misfits;
}
