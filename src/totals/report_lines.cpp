/*
 * The report's lines split by the year walk, a line at a time or a run of
 * one period at once.
 */
#include "totals/report_lines.h"

#include "period_log/period_runs.h"
#include "totals/line_check.h"
#include "saturate.h"

namespace {

// Carries only the five running sums; the earlier, no-period and misfit fields of UsageTotals are
// left for report_lines_settle to fill.
void add_sums(UsageTotals* to, const UsageTotals* from)
{
    to->totalFee = saturating_add(to->totalFee, from->totalFee);
    to->totalSeconds = saturating_add(to->totalSeconds, from->totalSeconds);
    to->netAccessCount += from->netAccessCount;
    to->netFee = saturating_add(to->netFee, from->netFee);
    to->netSeconds = saturating_add(to->netSeconds, from->netSeconds);
}

}  // namespace

ReportLines report_lines_start(NetNames net, uint16_t startDay)
{
    return ReportLines{net, period_walk_start(startDay), UsageTotals{}, 0, UsageTotals{}, 0, false, 0, LongLines{}, 0, 0};
}

void report_lines_add(ReportLines* report, LineText text)
{
    // Lines must come in file order: which sum a line joins depends on where the lines before it
    // left the walk.
    switch (period_walk_add(&report->walk, read_line_date(text.bytes, text.length))) {
    case WALK_NO_PERIOD:
        add_to_totals(text, report->net, &report->others);
        report->otherLines++;
        // The no-period figures are a part of others, not a third share beside others and latest,
        // so they must not be added to the whole again.
        report->noPeriodLines++;
        report->noPeriodFee = saturating_add(report->noPeriodFee, parse_fee(text));
        return;
    case WALK_NEW_PERIOD:
        // latest is folded before it is cleared, and both before the line itself is added below:
        // with two lines in latest, a line that opens a new period raises otherLines by 2 and
        // leaves latestLines at 1.
        add_sums(&report->others, &report->latest);
        report->otherLines += report->latestLines;
        report->latest = UsageTotals{};
        report->latestLines = 0;
        break;
    case WALK_SAME_PERIOD:
        break;
    }
    add_to_totals(text, report->net, &report->latest);
    report->latestLines++;
}

void take_report_lines(void* reportLines, const LineText* lines, size_t count)
{
    ReportLines* report = static_cast<ReportLines*>(reportLines);
    if (report->countsMisfits)
        report->misfits += count_misfits(lines, count, &report->longLines);
    size_t i = 0;
    while (i < count) {
        size_t run = 0;
        if (report->walk.month != 0) {
            RunRule rule{report->walk.startDay, report->walk.month, true, 0, 0, nullptr};
            run = run_length(lines + i, count - i, &rule);
        }
        // A line that no run takes goes through the walk, which may change walk.month, so the rule
        // is built anew on each pass.
        if (run == 0) {
            report_lines_add(report, lines[i++]);
            continue;
        }
        RunningTotals running{report->net, &report->latest};
        add_kept_lines(&running, lines + i, run);
        report->latestLines += run;
        i += run;
    }
}

void report_lines_settle(const ReportLines* report, const AccountingPeriod* period, UsageTotals* totals)
{
    UsageTotals all = report->others;
    add_sums(&all, &report->latest);
    UsageTotals earlier = report->others;
    uint64_t earlierLines = report->otherLines;
    // With 5 lines in others and 3 in latest, the earlier lines are 5 if the walk ends in the
    // current period, else all 8.
    if (!walk_ends_in_current(&report->walk, period)) {
        earlier = all;
        earlierLines += report->latestLines;
    }
    totals->totalFee = all.totalFee;
    totals->totalSeconds = all.totalSeconds;
    totals->netAccessCount = all.netAccessCount;
    totals->netFee = all.netFee;
    totals->netSeconds = all.netSeconds;
    totals->earlierAccesses = earlierLines;
    totals->earlierFee = earlier.totalFee;
    totals->earlierSeconds = earlier.totalSeconds;
    totals->noPeriodAccesses = report->noPeriodLines;
    totals->noPeriodFee = report->noPeriodFee;
    totals->misfitLines = report->misfits;
}
