/*
 * The walk: the plain step a line at a time, and the batches, whose runs
 * of the latest period each tally takes at once.  The kept tallies' view
 * of a step is made from the step itself (line_walk.h).
 */
#include "walk/line_walk.h"

#include "period_log/year_walk/period_runs.h"
#include "totals/fitting_runs.h"
#include "totals/line_check.h"
#include "totals/totals.h"

namespace {

/* The dropped lines' figures are of no net: only their fees are read. */
const NetNames NO_NET{"", ""};

void add_to(LineWalk* walk, TallyList* list, Tally tally)
{
    if (list->count < WALK_TALLIES_MAX)
        list->at[list->count++] = tally;
    walk->sumsRuns = walk->sumsRuns || tally.takesSums;
}

void tell_open(const TallyList* list, const PeriodWalk* walk)
{
    for (size_t t = 0; t < list->count; t++)
        list->at[t].openPeriod(list->at[t].context, walk);
}

void tell_settle(const TallyList* list, GroupOutcome outcome)
{
    for (size_t t = 0; t < list->count; t++)
        list->at[t].settle(list->at[t].context, outcome);
}

void tell_line(const TallyList* list, Bucket bucket, const WalkLine* line)
{
    for (size_t t = 0; t < list->count; t++)
        list->at[t].addLine(list->at[t].context, bucket, line);
}

void tell_run(const TallyList* list, const WalkRun* run)
{
    for (size_t t = 0; t < list->count; t++)
        list->at[t].addRun(list->at[t].context, run);
}

void tell_pass(const LineWalk* walk, uint64_t lines, int64_t fee, bool noPeriod)
{
    PassedLines passed{lines, fee, noPeriod};
    for (size_t t = 0; t < walk->kept.count; t++)
        if (walk->kept.at[t].pass != nullptr)
            walk->kept.at[t].pass(walk->kept.at[t].context, &passed);
}

/* The kept lines' first period opens. */
void open_kept(LineWalk* walk)
{
    walk->keptOpen = true;
    tell_open(&walk->kept, &walk->rule.walk);
}

void settle_group(LineWalk* walk, const RuleStep* step)
{
    if (step->group == GROUP_NONE)
        return;
    bool opens = step->group == GROUP_DATED && step->groupStep == WALK_NEW_PERIOD;
    if (opens)
        tell_open(&walk->every, &walk->rule.walk);
    tell_settle(&walk->every, step->group);
    /* A group of lines before the first kept one is none of the kept
     * tallies'; before their first period, one that lies in an earlier
     * period lies in none of theirs. */
    if (!walk->keptWaiting)
        return;
    walk->keptWaiting = false;
    GroupOutcome outcome = step->group;
    if (!walk->keptOpen && outcome == GROUP_DATED)
        open_kept(walk);
    else if (opens)
        tell_open(&walk->kept, &walk->rule.walk);
    else if (!walk->keptOpen)
        outcome = GROUP_NO_PERIOD;
    tell_settle(&walk->kept, outcome);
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

/* A kept line where the walk put it, as the kept tallies see it; opens
 * tells that the walk's step opened a period. */
void tell_kept_line(LineWalk* walk, Bucket bucket, const WalkLine* line, bool opens)
{
    if (bucket == BUCKET_WAITING) {
        if (line->periodMonth != 0)
            walk->keptWaiting = true;   /* the group's first line */
        if (!walk->keptWaiting)
            bucket = BUCKET_NONE;       /* an undated line of an earlier group */
    } else if (bucket == BUCKET_LATEST && !walk->keptOpen) {
        if (line->periodMonth == 0)
            bucket = BUCKET_NONE;       /* a period before theirs */
        else
            open_kept(walk);
    } else if (bucket == BUCKET_LATEST && opens) {
        tell_open(&walk->kept, &walk->rule.walk);
    }
    tell_line(&walk->kept, bucket, line);
}

/* What the walk reads of a line. */
WalkLine read_walk_line(const LineWalk* walk, LineText text, LineDate date, bool longer)
{
    uint16_t startDay = walk->rule.walk.startDay;
    return WalkLine{text,
                    date,
                    line_period_month(date, startDay),
                    LineFigures{parse_fee(text), parse_duration(text)},
                    longer,
                    !walk->countsMisfits || line_fits(text, longer),
                    is_after_today(date, startDay, walk->today),
                    walk->rule.writtenMonth == 0};
}

/* Whether the lines of a run of the latest period are judged by the
 * layout. */
bool runs_judged(const LineWalk* walk)
{
    return walk->countsMisfits && (walk->misfitsMonth == 0 || walk->rule.walk.month == walk->misfitsMonth);
}

/* How many lines from lines[i] on go into the latest period as one run:
 * none that is the first kept one. */
size_t latest_run(LineWalk* walk, const LineText* lines, size_t i, size_t count, LongLineCursor* cursor,
                  bool* fitting)
{
    *fitting = false;
    bool judged = runs_judged(walk);
    if (!walk->keptBegun) {
        if (!year_rule_runs_in_latest(&walk->rule))
            return 0;
        RunRule rule{walk->rule.walk.startDay, walk->rule.walk.month, true, 0, 0, walk->keptFrom};
        return run_length(lines + i, count - i, &rule);
    }
    /* Where the lines fit, as they do in a log as written, the run is
     * found by the pass that vouches for them, and none of it is judged
     * again; a line of another shape goes in the run that the year rule
     * alone finds, whose lines are judged one by one.  The pass vouches
     * too that no line of its run is dated after today, so that such a
     * run is not read again to count them. */
    size_t run = judged ? latest_fitting_run(&walk->rule, lines, i, count, cursor, walk->today) : 0;
    *fitting = run > 0;
    return run > 0 ? run : latest_period_run(&walk->rule, lines + i, count - i);
}

/* How many lines from lines[i] on are undated while no period has begun
 * and no group waits: each goes into none, with no step of the rule.  An
 * undated line may pass the report's test (a Month of 13, a Day of 0):
 * the first that does is kept, and ends the run. */
bool ends_no_period_run(const LineWalk* walk, LineDate date)
{
    return line_period_month(date, walk->rule.walk.startDay) != 0 ||
           (!walk->keptBegun && is_in_period(walk->keptFrom, date.month, date.day));
}

size_t no_period_run(const LineWalk* walk, const LineText* lines, size_t i, size_t count)
{
    if (walk->rule.walk.month != 0 || walk->rule.waiting)
        return 0;
    /* Every empty line has the one date of no digits: its verdict is
     * found once, and a log padded with empty lines is not read a line
     * at a time. */
    bool emptyEnds = ends_no_period_run(walk, read_line_date("", 0));
    size_t n = 0;
    for (; i + n < count; n++) {
        LineText text = lines[i + n];
        if (text.length == 0 ? emptyEnds : ends_no_period_run(walk, read_line_date(text.bytes, text.length)))
            break;
    }
    return n;
}

/* A line's date, read where it lies when the line fits plainly (its
 * cut, if any, lies far past the date). */
LineDate quick_line_date(LineText text)
{
    return fits_plainly(text, false) ? plain_line_date(text) : read_line_date(text.bytes, text.length);
}

/* The lines of a run dated after today: only in a period of today's
 * start month can there be any.  The stretches without one are passed
 * over by run_length, those of them a date at a time: the lines that
 * same_date_run finds after one read each as its date, so that
 * is_after_today takes them as it takes it. */
uint64_t count_after_today(const LineWalk* walk, const LineText* lines, size_t count)
{
    if (walk->today.startMonth == 0 || walk->rule.walk.month != walk->today.startMonth)
        return 0;
    uint16_t startDay = walk->rule.walk.startDay;
    RunRule notAfter{startDay, walk->rule.walk.month, true, 0, 0, nullptr, walk->today};
    uint64_t after = 0;
    size_t i = 0;
    while (i < count) {
        i += run_length(lines + i, count - i, &notAfter);
        size_t from = i;
        while (i < count && is_after_today(quick_line_date(lines[i]), startDay, walk->today)) {
            size_t same = same_date_run(lines + i, count - i);
            i += same > 0 ? same : 1;
        }
        after += i - from;
        if (i == from && i < count)
            i++;   /* a line of a shape the fast loop leaves to the plain one, not after today */
    }
    return after;
}

/* A run to the kept tallies: passed over before the first kept line, line
 * by line before their first period opens. */
void tell_kept_run(LineWalk* walk, const WalkRun* run)
{
    if (walk->kept.count == 0)
        return;
    if (!walk->keptBegun) {
        /* A run in none is not summed for the tallies of every line. */
        bool summed = walk->sumsRuns && run->bucket == BUCKET_LATEST;
        if (walk->passesKept)
            tell_pass(walk, run->count, summed ? run->sums.fee : run_figures(run->lines, run->count).fee,
                      run->bucket == BUCKET_NONE && run->noDatedBefore);
        return;
    }
    if (walk->keptOpen) {
        tell_run(&walk->kept, run);
        return;
    }
    LongLineCursor cursor{run->longLines, 0};
    for (size_t i = 0; i < run->count; i++) {
        LineText text = run->lines[i];
        WalkLine line = read_walk_line(walk, text, read_line_date(text.bytes, text.length),
                                       is_long_line(&cursor, run->first + i));
        tell_kept_line(walk, run->bucket, &line, false);
    }
}

/* Lines before the first period, undated, as one run: to the tallies of
 * every line, and to the kept ones as their line steps tell them. */
void tell_no_period_run(LineWalk* walk, const LineText* lines, size_t i, size_t run, LongLineCursor* cursor)
{
    WalkRun taken{lines + i, run, Figures{}, 0, 0, &walk->longLines, i};
    taken.bucket = BUCKET_NONE;
    taken.noDatedBefore = walk->rule.writtenMonth == 0;
    if (walk->countsMisfits && walk->misfitsMonth == 0)
        taken.misfits = count_misfits(lines, i, i + run, cursor);
    tell_run(&walk->every, &taken);
    tell_kept_run(walk, &taken);
}

}  // namespace

void line_walk_start(LineWalk* walk, uint16_t startDay)
{
    *walk = LineWalk{};
    walk->rule = year_rule_start(startDay);
    walk->keptBegun = true;
}

void line_walk_add_tally(LineWalk* walk, Tally tally)
{
    add_to(walk, &walk->every, tally);
}

void line_walk_add_kept_tally(LineWalk* walk, Tally tally)
{
    add_to(walk, &walk->kept, tally);
}

void line_walk_keep_from(LineWalk* walk, const AccountingPeriod* period)
{
    walk->keptFrom = period;
    walk->keptBegun = false;
}

void line_walk_add_line(LineWalk* walk, LineText text, bool longer)
{
    LineDate date = read_line_date(text.bytes, text.length);
    bool kept = walk->keptBegun || is_in_period(walk->keptFrom, date.month, date.day);
    if (kept && !walk->keptBegun) {
        walk->keptBegun = true;
        walk->keptLead = walk->rule.writtenMonth;   /* before this line is taken */
    }
    RuleStep step = year_rule_add(&walk->rule, date);
    settle_group(walk, &step);
    bool opens = step.line == LINE_NEW_PERIOD;
    if (opens)
        tell_open(&walk->every, &walk->rule.walk);
    WalkLine line = read_walk_line(walk, text, date, longer);
    Bucket bucket = bucket_of(step.line);
    tell_line(&walk->every, bucket, &line);
    if (kept)
        tell_kept_line(walk, bucket, &line, opens);
    else if (walk->passesKept)
        tell_pass(walk, 1, line.figures.fee, line.noDatedBefore);
}

size_t line_walk_take_from(LineWalk* walk, const LineText* lines, size_t from, size_t count, bool stopAtKept)
{
    bool stop = stopAtKept && !walk->keptBegun;
    LongLineCursor cursor{&walk->longLines, 0};
    size_t i = from;
    while (i < count && !(stop && walk->keptBegun)) {
        size_t none = no_period_run(walk, lines, i, count);
        if (none > 0) {
            tell_no_period_run(walk, lines, i, none, &cursor);
            i += none;
            continue;
        }
        bool fitting;
        size_t run = latest_run(walk, lines, i, count, &cursor, &fitting);
        if (run == 0) {
            line_walk_add_line(walk, lines[i], is_long_line(&cursor, i));
            i++;
            continue;
        }
        WalkRun taken{lines + i, run, Figures{}, 0, 0, &walk->longLines, i};
        if (walk->sumsRuns)
            taken.sums = run_figures(lines + i, run);
        if (runs_judged(walk) && !fitting)
            taken.misfits = count_misfits(lines, i, i + run, &cursor);
        taken.afterToday = fitting ? 0 : count_after_today(walk, lines + i, run);
        tell_run(&walk->every, &taken);
        tell_kept_run(walk, &taken);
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
        /* An empty line is undated and of no fee: a run of them is
         * passed at once. */
        size_t empty = 0;
        while (i + empty < count && lines[i + empty].length == 0)
            empty++;
        if (empty > 0) {
            tell_pass(walk, empty, 0, true);
            i += empty - 1;
            continue;
        }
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

KeptLineSink line_walk_sink(LineWalk* walk)
{
    return KeptLineSink{line_walk_take,
                        walk,
                        &walk->longLines,
                        line_walk_lead,
                        walk->passesKept ? line_walk_pass : nullptr,
                        walk->passesKept ? line_walk_pass_sums : nullptr};
}

void line_walk_finish(LineWalk* walk, int nextMonth)
{
    RuleStep step = year_rule_finish_before(&walk->rule, nextMonth);
    settle_group(walk, &step);
}
