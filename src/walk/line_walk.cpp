/*
 * The walk over the kept lines: the plain step a line at a time, and the
 * batches, whose runs of the latest period each tally takes at once.
 */
#include "walk/line_walk.h"

#include "period_log/year_walk/period_runs.h"
#include "totals/line_check.h"
#include "totals/totals.h"

namespace {

/* The dropped lines' figures are of no net: only their fees are read. */
const NetNames NO_NET{"", ""};

void open_period(LineWalk* walk)
{
    for (size_t t = 0; t < walk->tallyCount; t++)
        walk->tallies[t].openPeriod(walk->tallies[t].context, &walk->rule.walk);
}

void settle_group(LineWalk* walk, const RuleStep* step)
{
    if (step->group == GROUP_NONE)
        return;
    if (step->group == GROUP_DATED && step->groupStep == WALK_NEW_PERIOD)
        open_period(walk);
    for (size_t t = 0; t < walk->tallyCount; t++)
        walk->tallies[t].settle(walk->tallies[t].context, step->group);
}

Bucket bucket_of(LineStep step)
{
    switch (step) {
    case LINE_NO_PERIOD:
        return BUCKET_NONE;
    case LINE_WAITS:
    case LINE_JOINS:
        return BUCKET_WAITING;
    case LINE_NEW_PERIOD:
    case LINE_SAME_PERIOD:
        break;
    }
    return BUCKET_LATEST;
}

void tell_pass(LineWalk* walk, uint64_t lines, int64_t fee, bool noPeriod)
{
    PassedLines passed{lines, fee, noPeriod};
    for (size_t t = 0; t < walk->tallyCount; t++)
        if (walk->tallies[t].pass != nullptr)
            walk->tallies[t].pass(walk->tallies[t].context, &passed);
}

}  // namespace

void line_walk_start(LineWalk* walk, uint16_t startDay)
{
    *walk = LineWalk{};
    walk->rule = year_rule_start(startDay);
}

void line_walk_add_tally(LineWalk* walk, Tally tally)
{
    if (walk->tallyCount < WALK_TALLIES_MAX)
        walk->tallies[walk->tallyCount++] = tally;
}

void line_walk_add_line(LineWalk* walk, LineText text, bool longer)
{
    LineDate date = read_line_date(text.bytes, text.length);
    uint16_t startDay = walk->rule.walk.startDay;
    if (walk->keptFrom != nullptr && !walk->keptBegun) {
        walk->keptBegun = is_in_period(walk->keptFrom, date.month, date.day);
        if (walk->keptBegun)
            walk->keptLead = walk->rule.writtenMonth;   /* before this line is taken */
    }
    RuleStep step = year_rule_add(&walk->rule, date);
    settle_group(walk, &step);
    if (step.line == LINE_NEW_PERIOD)
        open_period(walk);
    WalkLine line{text,
                  date,
                  line_period_month(date, startDay),
                  LineFigures{parse_fee(text), parse_duration(text)},
                  longer,
                  !walk->countsMisfits || line_fits(text, longer),
                  is_after_today(date, startDay, walk->today),
                  walk->rule.writtenMonth == 0};
    Bucket bucket = bucket_of(step.line);
    for (size_t t = 0; t < walk->tallyCount; t++)
        walk->tallies[t].addLine(walk->tallies[t].context, bucket, &line);
}

namespace {

/* How many lines from lines[i] on go into the latest period as one run:
 * none that passes keptFrom's test while none has, none after today. */
size_t latest_run(LineWalk* walk, const LineText* lines, size_t i, size_t count, LongLineCursor* cursor,
                  bool* fitting)
{
    *fitting = false;
    if (walk->keptFrom != nullptr && !walk->keptBegun) {
        if (!year_rule_runs_in_latest(&walk->rule))
            return 0;
        RunRule rule{walk->rule.walk.startDay, walk->rule.walk.month, true, 0, 0, walk->keptFrom, walk->today};
        return run_length(lines + i, count - i, &rule);
    }
    /* Where the lines fit, as they do in a log as written, the run is
     * found by the pass that vouches for them, and none of it is judged
     * again; a line of another shape goes in the run that the year rule
     * alone finds, whose lines are judged one by one.  A line after today
     * ends a run, and is told of on its own. */
    size_t run = walk->countsMisfits ? latest_fitting_run(&walk->rule, lines, i, count, cursor, walk->today) : 0;
    *fitting = run > 0;
    return run > 0 ? run : latest_period_run(&walk->rule, lines + i, count - i, walk->today);
}

}  // namespace

size_t line_walk_take_from(LineWalk* walk, const LineText* lines, size_t from, size_t count, bool stopAtKept)
{
    bool stop = stopAtKept && walk->keptFrom != nullptr && !walk->keptBegun;
    LongLineCursor cursor{&walk->longLines, 0};
    size_t i = from;
    while (i < count && !(stop && walk->keptBegun)) {
        bool fitting;
        size_t run = latest_run(walk, lines, i, count, &cursor, &fitting);
        if (run == 0) {
            line_walk_add_line(walk, lines[i], is_long_line(&cursor, i));
            i++;
            continue;
        }
        WalkRun taken{lines + i, run, 0, &walk->longLines, i};
        if (walk->countsMisfits && !fitting)
            taken.misfits = count_misfits(lines, i, i + run, &cursor);
        for (size_t t = 0; t < walk->tallyCount; t++)
            walk->tallies[t].addRun(walk->tallies[t].context, &taken);
        i += run;
    }
    return i;
}

void line_walk_take(void* context, const LineText* lines, size_t count)
{
    line_walk_take_from(static_cast<LineWalk*>(context), lines, 0, count, false);
}

void line_walk_lead(void* context, int periodMonth)
{
    year_rule_lead(&static_cast<LineWalk*>(context)->rule, periodMonth);
}

void line_walk_pass(void* context, const LineText* lines, size_t count)
{
    LineWalk* walk = static_cast<LineWalk*>(context);
    size_t i = 0;
    /* Until a dated line is passed, each line lies in no period; from it
     * on, every passed line lies in an earlier one, and a batch is summed
     * at once. */
    for (; i < count && !walk->passedDated; i++) {
        LineDate date = read_line_date(lines[i].bytes, lines[i].length);
        if (line_period_month(date, walk->rule.walk.startDay) != 0) {
            walk->passedDated = true;
            break;
        }
        tell_pass(walk, 1, parse_fee(lines[i]), true);
    }
    if (i == count)
        return;
    /* The pair loop sums the fees fastest; its other sums go unused. */
    UsageTotals sums{};
    RunningTotals running{NO_NET, &sums};
    add_kept_lines(&running, lines + i, count - i);
    tell_pass(walk, count - i, sums.totalFee, false);
}

void line_walk_pass_sums(void* context, uint64_t lines, int64_t fee)
{
    LineWalk* walk = static_cast<LineWalk*>(context);
    walk->passedDated = true;   /* loading sums only lines after a dated one */
    tell_pass(walk, lines, fee, false);
}

KeptLineSink line_walk_sink(LineWalk* walk, bool passedToo)
{
    return KeptLineSink{line_walk_take,
                        walk,
                        &walk->longLines,
                        line_walk_lead,
                        passedToo ? line_walk_pass : nullptr,
                        passedToo ? line_walk_pass_sums : nullptr};
}

void line_walk_finish(LineWalk* walk, int nextMonth)
{
    RuleStep step = year_rule_finish_before(&walk->rule, nextMonth);
    settle_group(walk, &step);
}
