/*
 * Tallying the chosen period's lines.  A run of the chosen month that has
 * passed yearsOn year ends is the chosen period when, at the last line,
 * year_of_walk puts it in the chosen year: when the year ends passed after
 * it are the years from the chosen one to the last line's period.  Those
 * are at most the years from the chosen one to the current period's, so a
 * run that more year ends lie after already is let go of.
 *
 * A waiting group is settled into the latest period, or begins one of its
 * own: so it is tallied both ways, on a copy of the latest live run's
 * tallies and alone, and the way the rule settles it is kept.  The lines
 * reach each tally in the order history adds them, as they would if they
 * had been stored and fed to it once the run was known.
 */
#include "tallies/chosen_lines.h"

#include <cstring>

#include "platform.h"

namespace {

constexpr uint64_t FIRST_CAPACITY = 4;

/* The run's walk told of its own days and nets: the tallies move and are
 * copied, the walk with them. */
void attach_views(const ChosenLines* lines, RunTallies* tallies)
{
    tallies->walk.kept.count = 0;
    if (lines->wantsDays)
        line_walk_add_kept_tally(&tallies->walk, days_tally(&tallies->days));
    if (lines->wantsNets)
        line_walk_add_kept_tally(&tallies->walk, nets_tally(&tallies->nets));
}

/* A copy to go on apart; false when memory for the nets ran out. */
bool tallies_copy(const ChosenLines* lines, const RunTallies* from, RunTallies* to)
{
    *to = *from;
    return !lines->wantsNets || nets_copy(&from->nets, &to->nets);
}

/* Lines of the run, in file order, into each of its tallies. */
void tallies_add(ChosenLines* lines, RunTallies* tallies, const LineText* texts, size_t count)
{
    RunningTotals running{lines->net, &tallies->totals};
    add_kept_lines(&running, texts, count);
    last_lines_add(&tallies->last, texts, count);
    if (lines->wantsDays || lines->wantsNets) {
        attach_views(lines, tallies);
        line_walk_take(&tallies->walk, texts, count);
    }
    if (tallies->nets.outOfMemory)
        lines->outOfMemory = true;
}

/* Lets go of the runs that can no longer be the chosen one, oldest first:
 * the live runs then begin further on. */
void drop_passed_runs(ChosenLines* lines, int64_t yearsOnNow)
{
    while (lines->first < lines->count && yearsOnNow - lines->runs[lines->first].yearsOn > lines->yearsBackMost) {
        run_tallies_release(&lines->runs[lines->first].tallies);
        lines->first++;
    }
}

/* A new run at the end, with tallies (moved in from *tallies: nothing of
 * them is left to release there); false when memory ran out. Live runs
 * move to the front only when the array is full and half of it has been
 * let go of, so that each run is moved a few times at most however many
 * pass. */
bool add_run(ChosenLines* lines, int64_t yearsOn, RunTallies* tallies)
{
    if (lines->count == lines->capacity && lines->first > 0 && lines->first >= lines->capacity / 2) {
        lines->count -= lines->first;
        memmove(lines->runs, lines->runs + lines->first, static_cast<size_t>(lines->count) * sizeof(ChosenRun));
        lines->first = 0;
    }
    if (!platform_room_for(&lines->runs, lines->count, &lines->capacity, FIRST_CAPACITY)) {
        run_tallies_release(tallies);
        return false;
    }
    ChosenRun* run = &lines->runs[lines->count++];
    run->yearsOn = yearsOn;
    run->tallies = *tallies;
    run->nextMonth = 0;
    *tallies = RunTallies{};
    return true;
}

bool has_live_run(const ChosenLines* lines)
{
    return lines->count > lines->first;
}

/* The last live run when it is the walk's latest period's. */
ChosenRun* latest_run(ChosenLines* lines, const PeriodWalk* walk)
{
    bool latest = has_live_run(lines) && lines->runs[lines->count - 1].yearsOn == walk->yearsOn;
    return latest ? &lines->runs[lines->count - 1] : nullptr;
}

/* A run for the walk's latest period, with tallies (moved in), once the
 * runs that can no longer be the one are let go of; null when memory ran
 * out. */
ChosenRun* new_run(ChosenLines* lines, const PeriodWalk* walk, RunTallies* tallies)
{
    drop_passed_runs(lines, walk->yearsOn);
    if (!add_run(lines, walk->yearsOn, tallies))
        return nullptr;
    return &lines->runs[lines->count - 1];
}

/* Where lines of another month than the chosen one follow the latest live
 * run, its next month is theirs. */
void note_next_month(ChosenLines* lines, const PeriodWalk* walk)
{
    if (walk->month != lines->chosen->month && has_live_run(lines) && lines->runs[lines->count - 1].nextMonth == 0)
        lines->runs[lines->count - 1].nextMonth = walk->month;
}

/* Lets go of the waiting group's tallies. */
void drop_waiting(ChosenLines* lines)
{
    if (lines->waitingOnLast)
        run_tallies_release(&lines->onLast);
    run_tallies_release(&lines->alone);
    lines->waitingLines = 0;
    lines->waitingOnLast = false;
}

/* The waiting group's first line: its tallies, both ways. */
bool open_waiting(ChosenLines* lines)
{
    if (!run_tallies_start(lines, &lines->alone))
        return false;
    lines->waitingOnLast = has_live_run(lines);
    if (lines->waitingOnLast && !tallies_copy(lines, &lines->runs[lines->count - 1].tallies, &lines->onLast)) {
        lines->waitingOnLast = false;
        return false;
    }
    return true;
}

}  // namespace

bool run_tallies_start(const ChosenLines* lines, RunTallies* tallies)
{
    *tallies = RunTallies{};
    line_walk_start(&tallies->walk, lines->startDay);
    if (lines->wantsDays) {
        days_start(&tallies->days, lines->startDay);
        tallies->days.everyYear = true;   /* every line it is given is the period's */
    }
    return !lines->wantsNets || nets_start(&tallies->nets, lines->net);
}

void run_tallies_finish(const ChosenLines* lines, RunTallies* tallies, int nextMonth)
{
    attach_views(lines, tallies);
    line_walk_finish(&tallies->walk, nextMonth);
}

void run_tallies_release(RunTallies* tallies)
{
    nets_release(&tallies->nets);
}

void chosen_lines_start(ChosenLines* lines, const ChosenPeriod* chosen, const AccountingPeriod* period,
                        NetNames net)
{
    *lines = ChosenLines{};
    lines->chosen = chosen;
    lines->net = net;
    lines->startDay = period->startDay;
    lines->yearsBackMost = current_period_year(period) - chosen->year;   /* both within years 0 to 9999 */
}

void chosen_lines_take(ChosenLines* lines, const PeriodWalk* walk, const LineText* texts, size_t count)
{
    if (lines != nullptr)
        note_next_month(lines, walk);
    if (!chosen_lines_wanted(lines, walk) || count == 0)
        return;
    ChosenRun* run = latest_run(lines, walk);
    if (run == nullptr) {
        RunTallies fresh;
        run = run_tallies_start(lines, &fresh) ? new_run(lines, walk, &fresh) : nullptr;
        if (run == nullptr) {
            run_tallies_release(&fresh);
            lines->outOfMemory = true;
            return;
        }
    }
    tallies_add(lines, &run->tallies, texts, count);
}

void chosen_lines_wait(ChosenLines* lines, const PeriodWalk* walk, LineDate waitingDate, LineText text)
{
    /* The group goes to the walk's latest period or begins one of its
     * first line's month: tallied only when either is the chosen month. */
    int own = line_period_month(waitingDate, walk->startDay);
    if (lines->outOfMemory || (walk->month != lines->chosen->month && own != lines->chosen->month))
        return;
    if (lines->waitingLines == 0 && !open_waiting(lines)) {
        drop_waiting(lines);
        lines->outOfMemory = true;
        return;
    }
    lines->waitingLines++;
    tallies_add(lines, &lines->alone, &text, 1);
    if (lines->waitingOnLast)
        tallies_add(lines, &lines->onLast, &text, 1);
}

void chosen_lines_settle(ChosenLines* lines, const PeriodWalk* walk, bool inPeriod)
{
    if (lines->waitingLines == 0 || !inPeriod || lines->outOfMemory) {
        drop_waiting(lines);
        return;
    }
    note_next_month(lines, walk);
    if (walk->month != lines->chosen->month) {
        drop_waiting(lines);
        return;
    }
    ChosenRun* latest = latest_run(lines, walk);
    if (latest != nullptr && lines->waitingOnLast) {
        /* the latest run goes on with the group's lines at its end */
        run_tallies_release(&latest->tallies);
        latest->tallies = lines->onLast;
        lines->waitingOnLast = false;
    } else if (new_run(lines, walk, &lines->alone) == nullptr) {
        lines->outOfMemory = true;
    }
    drop_waiting(lines);
}

ChosenRun* chosen_lines_run(ChosenLines* lines, const PeriodWalk* walk, const AccountingPeriod* period)
{
    for (uint64_t i = lines->first; i < lines->count; i++) {
        if (year_of_walk(walk, period, lines->runs[i].yearsOn) == lines->chosen->year)
            return &lines->runs[i];
    }
    return nullptr;
}

void chosen_lines_release(ChosenLines* lines)
{
    for (uint64_t i = lines->first; i < lines->count; i++)
        run_tallies_release(&lines->runs[i].tallies);
    drop_waiting(lines);
    platform_free(lines->runs);
    *lines = ChosenLines{};
}
