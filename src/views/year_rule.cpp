/*
 * The year rule, a line at a time.  These are the plain functions that any
 * faster way of walking the log must agree with.
 */
#include "views/year_rule.h"

#include "fast/processor_check.h"
#include "saturate.h"
#if ZAVCALC_VECTOR
#include "views/fast/period_runs.h"
#endif
#include "totals/totals.h"

// Assigns dated log lines to accounting periods and sums their figures, carrying state from one
// line to the next. A walk holds the period month reached and the year ends passed, so lines must
// be fed in log order. The split of the report's lines and the tracker of the latest period's
// start each own such a walk and act on the step it returns. Years and the current period can be
// settled only after the last line, by comparing the walk's final month with the report's period.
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

// With start day 16, 03/20 gives 3, 03/10 gives 2 and 01/10 gives 12. The day is not held against
// the month's length, so 04/31 still counts as dated.
int line_period_month(LineDate date, uint16_t startDay)
{
    if (date.month < 1 || date.month > MONTHS_IN_YEAR || date.day == 0)
        return 0;
    if (date.day >= startDay)
        return date.month;
    return date.month == 1 ? MONTHS_IN_YEAR : date.month - 1;
}

PeriodWalk period_walk_start(uint16_t startDay)
{
    return PeriodWalk{startDay, 0, 0};
}

WalkStep period_walk_add(PeriodWalk* walk, LineDate date)
{
    int month = line_period_month(date, walk->startDay);
    if (month == 0)
        return walk->month == 0 ? WALK_NO_PERIOD : WALK_SAME_PERIOD;
    if (month == walk->month)
        return WALK_SAME_PERIOD;
    /* A start month before the one of the line before: a year has ended.
     * One count a line at most, so it cannot reach the end of its range. */
    if (walk->month != 0 && month < walk->month)
        walk->yearsOn++;
    // Stored after the comparison above, which needs the earlier month: 12 to 1 counts a year end,
    // 11 to 12 does not.
    walk->month = month;
    return WALK_NEW_PERIOD;
}

Figures run_figures(const LineText* lines, size_t count)
{
    UsageTotals sums{};
    RunningTotals running{NetNames{"", ""}, &sums};
    add_kept_lines(&running, lines, count);
    return Figures{count, sums.totalFee, sums.totalSeconds};
}

bool line_in_run(LineDate date, const RunRule* rule)
{
    int month = line_period_month(date, rule->startDay);
    if (month == 0 ? !rule->undatedToo : month != rule->periodMonth)
        return false;
    // Applies to undated lines too: one let through by undatedToo must still match both fields
    // when a day is set.
    if (rule->day != 0 && (date.month != rule->month || date.day != rule->day))
        return false;
    return rule->outsideOf == nullptr || !is_in_period(rule->outsideOf, date.month, date.day);
}

size_t run_length(const LineText* lines, size_t count, const RunRule* rule)
{
#if ZAVCALC_VECTOR
    if (fast_loops_in_use())
        return run_length_avx2(lines, count, rule);
#endif
    size_t n = 0;
    while (n < count && line_in_run(read_line_date(lines[n].bytes, lines[n].length), rule))
        n++;
    return n;
}

int64_t current_period_year(const AccountingPeriod* period)
{
    if (period->startMonth == MONTHS_IN_YEAR && period->todayMonth == 1)
        return year_step(period->todayYear, -1);
    return period->todayYear;
}

bool walk_ends_in_current(const PeriodWalk* walk, const AccountingPeriod* period)
{
    return walk->month != 0 && walk->month == period->startMonth;
}

int64_t year_of_walk(const PeriodWalk* walk, const AccountingPeriod* period, int64_t yearsOn)
{
    int64_t lastYear = current_period_year(period);
    // A last period with a later start month than the current one must have started the year
    // before: with a current period of March 2026, a log ending in November's period ends in 2025.
    if (walk->month > period->startMonth)
        lastYear = year_step(lastYear, -1);
    // If the walk passed 2 year ends in all, a period reached after 1 lies one year before the
    // last.
    return year_step(lastYear, -(walk->yearsOn - yearsOn));
}

CivilDate period_first_day(int64_t year, int month, uint16_t startDay)
{
    // Start day 31 in April gives May 1.
    if (startDay <= days_in_month(year, month))
        return CivilDate{year, month, startDay};
    if (month < MONTHS_IN_YEAR)
        return CivilDate{year, month + 1, 1};
    return CivilDate{year_step(year, 1), 1, 1};
}

CivilDate period_last_day(int64_t year, int month, uint16_t startDay)
{
    // For March with start day 31 the next period starts on May 1, so this one ends on April 30.
    CivilDate next = month < MONTHS_IN_YEAR ? period_first_day(year, month + 1, startDay)
                                            : period_first_day(year_step(year, 1), 1, startDay);
    return previous_day(next);
}

ReportLinesSplit report_split_start(uint16_t startDay)
{
    return ReportLinesSplit{period_walk_start(startDay), Figures{}, Figures{}};
}

void report_split_add(ReportLinesSplit* split, LineText text)
{
    report_split_add_read(split, read_line_date(text.bytes, text.length),
                          LineFigures{parse_fee(text), parse_duration(text)});
}

void report_split_add_read(ReportLinesSplit* split, LineDate date, LineFigures line)
{
    switch (period_walk_add(&split->walk, date)) {
    case WALK_NO_PERIOD:
        add_read_figures(&split->others, line);
        return;
    case WALK_NEW_PERIOD:
        // The finished period is moved out before the new line is added below, so that line counts
        // towards the new period. At the first dated line this adds zeros.
        add_figures(&split->others, &split->latest);
        split->latest = Figures{};
        break;
    case WALK_SAME_PERIOD:
        break;
    }
    add_read_figures(&split->latest, line);
}

Figures report_split_others(const ReportLinesSplit* split, const AccountingPeriod* period)
{
    // Works on a copy, so asking leaves the split unchanged.
    Figures others = split->others;
    if (!walk_ends_in_current(&split->walk, period))
        add_figures(&others, &split->latest);
    return others;
}

LatestPeriodStart latest_start_begin(uint16_t startDay)
{
    return LatestPeriodStart{period_walk_start(startDay), 0, 0};
}

bool latest_start_add(LatestPeriodStart* tracker, LineText text)
{
    bool begins = period_walk_add(&tracker->walk, read_line_date(text.bytes, text.length)) == WALK_NEW_PERIOD;
    // Taken before the count goes up, so it is a zero-based index and equals the number of lines
    // before this one.
    if (begins)
        tracker->latestStart = tracker->lines;
    tracker->lines++;
    return begins;
}

uint64_t lines_before_current(const LatestPeriodStart* tracker, const AccountingPeriod* period)
{
    // With 10 lines and the latest period starting at index 6, the result is 6 if that period is
    // current, otherwise 10. A log without dated lines also gives its full count.
    return walk_ends_in_current(&tracker->walk, period) ? tracker->latestStart : tracker->lines;
}
