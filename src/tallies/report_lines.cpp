/*
 * The report's lines split by the year walk, as the walk tells them: a
 * line at a time or a run of one period at once.
 */
#include "tallies/report_lines.h"

#include "saturate.h"

namespace {

void add_sums(LineSums* to, const LineSums* from)
{
    UsageTotals* t = &to->sums;
    const UsageTotals* f = &from->sums;
    t->totalFee = saturating_add(t->totalFee, f->totalFee);
    t->totalSeconds = saturating_add(t->totalSeconds, f->totalSeconds);
    t->netAccessCount += f->netAccessCount;
    t->netFee = saturating_add(t->netFee, f->netFee);
    t->netSeconds = saturating_add(t->netSeconds, f->netSeconds);
    to->lines += from->lines;
    to->misfits += from->misfits;
    to->afterToday += from->afterToday;
}

/* A line into to, and a misfit when it does not fit the layout. */
void add_line(ReportLines* report, LineSums* to, const WalkLine* line)
{
    add_read_to_totals(line->text, line->figures, report->net, &to->sums);
    to->lines++;
    if (report->countsMisfits && !line->fits)
        to->misfits++;
}

void report_add_line(void* context, Bucket bucket, const WalkLine* line)
{
    ReportLines* report = static_cast<ReportLines*>(context);
    switch (bucket) {
    case BUCKET_NONE:
        add_line(report, &report->others, line);
        /* No dated line at all before it, not even before the report's
         * first: a line that no period holds. */
        if (line->noDatedBefore) {
            report->noPeriodLines++;
            report->noPeriodFee = saturating_add(report->noPeriodFee, line->figures.fee);
        }
        return;
    case BUCKET_WAITING:
        /* The group's first line is its one dated line. */
        if (line->periodMonth != 0) {
            report->waitingFits = line->fits;
            report->waitingAfterToday = line->afterToday;
        }
        add_line(report, &report->waiting, line);
        return;
    case BUCKET_LATEST:
        add_line(report, &report->latest, line);
        report->latest.afterToday += line->afterToday;
        return;
    }
}

void report_add_run(void* context, const WalkRun* run)
{
    ReportLines* report = static_cast<ReportLines*>(context);
    LineSums* latest = &report->latest;
    if (net_chosen(report->net)) {
        RunningTotals running{report->net, &latest->sums};
        add_kept_lines(&running, run->lines, run->count);
    } else {
        latest->sums.totalFee = saturating_add(latest->sums.totalFee, run->sums.fee);
        latest->sums.totalSeconds = saturating_add(latest->sums.totalSeconds, run->sums.seconds);
    }
    latest->lines += run->count;
    latest->misfits += run->misfits;
    latest->afterToday += run->afterToday;
}

/* The latest period's lines go to the others when a new one begins. */
void report_open_period(void* context, const PeriodWalk* walk)
{
    ReportLines* report = static_cast<ReportLines*>(context);
    add_sums(&report->others, &report->latest);
    report->latest = LineSums{};
    report->walk = *walk;
}

/* The waiting group, settled: in the latest period, or the first lines of
 * a new one, or in none.  Its first line, taken as out of order, is one
 * that --check lists, unless it is one already for its layout. */
void report_settle(void* context, GroupOutcome outcome)
{
    ReportLines* report = static_cast<ReportLines*>(context);
    LineSums* to = outcome == GROUP_NO_PERIOD ? &report->others : &report->latest;
    add_sums(to, &report->waiting);
    bool outOfOrder = outcome == GROUP_UNDATED || outcome == GROUP_NO_PERIOD;
    if (report->countsMisfits && outOfOrder && report->waitingFits)
        to->misfits++;
    if (outcome == GROUP_DATED && report->waitingAfterToday)
        to->afterToday++;
    report->waiting = LineSums{};
}

/* Passed lines, counted and their fees summed. */
void report_pass(void* context, const PassedLines* passed)
{
    ReportLines* report = static_cast<ReportLines*>(context);
    report->passed.lines += passed->lines;
    report->passed.sums.totalFee = saturating_add(report->passed.sums.totalFee, passed->fee);
    if (passed->noPeriod) {
        report->passedNoPeriodLines += passed->lines;
        report->passedNoPeriodFee = saturating_add(report->passedNoPeriodFee, passed->fee);
    }
}

}  // namespace

ReportLines report_lines_start(NetNames net, uint16_t startDay)
{
    ReportLines report{};
    report.net = net;
    report.walk = period_walk_start(startDay);
    return report;
}

void report_lines_join(ReportLines* report, LineWalk* walk)
{
    walk->countsMisfits = walk->countsMisfits || report->countsMisfits;
    if (report->today != nullptr)
        walk->today = today_limit(report->today);
    /* Only the current period's misfits are shown, unless every year's. */
    if (report->countsMisfits && !report->everyYear && report->today != nullptr)
        walk->misfitsMonth = report->today->startMonth;
    /* Without a net the run's sums are all the report adds of it. */
    line_walk_add_kept_tally(walk, Tally{report, report_add_line, report_add_run, report_open_period, report_settle,
                                         report_pass, !net_chosen(report->net)});
}

void report_lines_settle(ReportLines* report, const AccountingPeriod* period, UsageTotals* totals)
{
    LineSums earlier = report->others;
    LineSums current = report->latest;
    if (!walk_ends_in_current(&report->walk, period)) {
        add_sums(&earlier, &current);
        current = LineSums{};
    }
    LineSums counted = current;
    if (report->everyYear)
        add_sums(&counted, &earlier);
    totals->accesses = counted.lines;
    totals->countsEarlier = report->everyYear;
    totals->totalFee = counted.sums.totalFee;
    totals->totalSeconds = counted.sums.totalSeconds;
    totals->netAccessCount = counted.sums.netAccessCount;
    totals->netFee = counted.sums.netFee;
    totals->netSeconds = counted.sums.netSeconds;
    totals->earlierAccesses = earlier.lines;
    totals->earlierFee = earlier.sums.totalFee;
    totals->earlierSeconds = earlier.sums.totalSeconds;
    totals->noPeriodAccesses = report->noPeriodLines;
    totals->noPeriodFee = report->noPeriodFee;
    totals->passedAccesses = report->passed.lines;
    totals->passedFee = report->passed.sums.totalFee;
    totals->passedNoPeriodAccesses = report->passedNoPeriodLines;
    totals->passedNoPeriodFee = report->passedNoPeriodFee;
    totals->misfitLines = counted.misfits;
    totals->afterTodayLines = current.afterToday;
}
