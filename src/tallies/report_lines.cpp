/*
 * The report's lines split by the year walk, a line at a time or a run of
 * one period at once.
 */
#include "tallies/report_lines.h"

#include "period_log/year_walk/period_runs.h"
#include "totals/fitting_runs.h"
#include "totals/line_check.h"
#include "saturate.h"

namespace {

/* The passed lines' figures are of no net. */
const NetNames NO_NET{"", ""};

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

bool after_today(const ReportLines* report, LineDate date)
{
    return report->today != nullptr && is_after_today(date, report->today);
}

/* A line into to, and a misfit when it does not fit the layout. */
void add_line(ReportLines* report, LineSums* to, LineText text, bool longer)
{
    add_to_totals(text, report->net, &to->sums);
    to->lines++;
    if (report->countsMisfits && !line_fits(text, longer))
        to->misfits++;
}

/* The latest period's lines go to the others when a new one begins. */
void begin_period(ReportLines* report)
{
    add_sums(&report->others, &report->latest);
    report->latest = LineSums{};
}

/* The waiting group, settled: in the latest period, or the first lines of
 * a new one, or in none.  Its first line, taken as out of order, is one
 * that --check lists, unless it is one already for its layout. */
void settle_waiting(ReportLines* report, const RuleStep* step)
{
    if (step->group == GROUP_NONE)
        return;
    if (step->group == GROUP_DATED && step->groupStep == WALK_NEW_PERIOD)
        begin_period(report);
    LineSums* to = step->group == GROUP_NO_PERIOD ? &report->others : &report->latest;
    add_sums(to, &report->waiting);
    if (report->countsMisfits && takes_out_of_order(step) && report->waitingFits)
        to->misfits++;
    if (step->group == GROUP_DATED && report->waitingAfterToday)
        to->afterToday++;
    report->waiting = LineSums{};
}

/* Passed lines, counted and their fees summed. */
void add_passed(ReportLines* report, uint64_t lines, int64_t fee)
{
    report->passed.lines += lines;
    report->passed.sums.totalFee = saturating_add(report->passed.sums.totalFee, fee);
}

}  // namespace

ReportLines report_lines_start(NetNames net, uint16_t startDay)
{
    ReportLines report{};
    report.net = net;
    report.rule = year_rule_start(startDay);
    return report;
}

void report_lines_add(ReportLines* report, LineText text, bool longer)
{
    LineDate date = read_line_date(text.bytes, text.length);
    RuleStep step = year_rule_add(&report->rule, date);
    settle_waiting(report, &step);
    switch (step.line) {
    case LINE_NO_PERIOD:
        add_line(report, &report->others, text, longer);
        /* No dated line at all before it, not even before the report's
         * first: a line that no period holds. */
        if (report->rule.writtenMonth == 0) {
            report->noPeriodLines++;
            report->noPeriodFee = saturating_add(report->noPeriodFee, parse_fee(text));
        }
        return;
    case LINE_NEW_PERIOD:
        begin_period(report);
        break;
    case LINE_WAITS:
        report->waitingFits = report->countsMisfits && line_fits(text, longer);
        report->waitingAfterToday = after_today(report, date);
        [[fallthrough]];
    case LINE_JOINS:
        add_line(report, &report->waiting, text, longer);
        return;
    case LINE_SAME_PERIOD:
        break;
    }
    add_line(report, &report->latest, text, longer);
    report->latest.afterToday += after_today(report, date);
}

void report_lines_lead(void* reportLines, int periodMonth)
{
    year_rule_lead(&static_cast<ReportLines*>(reportLines)->rule, periodMonth);
}

void pass_report_lines(void* reportLines, const LineText* lines, size_t count)
{
    ReportLines* report = static_cast<ReportLines*>(reportLines);
    size_t i = 0;
    /* Until a dated line is passed, each line lies in no period; from it
     * on, every passed line lies in an earlier one, and a batch is summed
     * at once. */
    for (; i < count && !report->passedDated; i++) {
        LineDate date = read_line_date(lines[i].bytes, lines[i].length);
        if (line_period_month(date, report->rule.walk.startDay) != 0) {
            report->passedDated = true;
            break;
        }
        int64_t fee = parse_fee(lines[i]);
        report->passedNoPeriodLines++;
        report->passedNoPeriodFee = saturating_add(report->passedNoPeriodFee, fee);
        add_passed(report, 1, fee);
    }
    if (i == count)
        return;
    /* The pair loop sums the fees fastest; its other sums go unused. */
    UsageTotals sums{};
    RunningTotals running{NO_NET, &sums};
    add_kept_lines(&running, lines + i, count - i);
    add_passed(report, count - i, sums.totalFee);
}

void pass_report_sums(void* reportLines, uint64_t lines, int64_t fee)
{
    ReportLines* report = static_cast<ReportLines*>(reportLines);
    report->passedDated = true;   /* loading sums only lines after a dated one */
    add_passed(report, lines, fee);
}

void take_report_lines(void* reportLines, const LineText* lines, size_t count)
{
    ReportLines* report = static_cast<ReportLines*>(reportLines);
    if (report->last != nullptr)
        last_lines_add(report->last, lines, count);
    LongLineCursor cursor{&report->longLines, 0};
    size_t i = 0;
    while (i < count) {
        /* Where the lines fit, as they do in a log as written, the run is
         * found by the pass that vouches for them, and none of it is
         * judged again; a line of another shape goes in the run that the
         * year rule alone finds, whose lines are judged one by one. */
        /* A line after today ends a run, and is counted on its own. */
        TodayLimit notAfter = today_limit(report->today);
        size_t fitting =
            report->countsMisfits ? latest_fitting_run(&report->rule, lines, i, count, &cursor, notAfter) : 0;
        size_t run = fitting > 0 ? fitting : latest_period_run(&report->rule, lines + i, count - i, notAfter);
        if (run == 0) {
            report_lines_add(report, lines[i], is_long_line(&cursor, i));
            i++;
            continue;
        }
        RunningTotals running{report->net, &report->latest.sums};
        add_kept_lines(&running, lines + i, run);
        report->latest.lines += run;
        if (report->countsMisfits && fitting == 0)
            report->latest.misfits += count_misfits(lines, i, i + run, &cursor);
        i += run;
    }
}

void report_lines_settle(ReportLines* report, const AccountingPeriod* period, UsageTotals* totals)
{
    RuleStep step = year_rule_finish(&report->rule);
    settle_waiting(report, &step);
    LineSums earlier = report->others;
    LineSums current = report->latest;
    if (!walk_ends_in_current(&report->rule.walk, period)) {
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
