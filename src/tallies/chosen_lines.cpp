/*
 * Gathering the chosen period's lines.  A run of the chosen month that has
 * passed yearsOn year ends is the chosen period when, at the last line,
 * year_of_walk puts it in the chosen year: when the year ends passed after
 * it are the years from the chosen one to the last line's period.  Those
 * are at most the years from the chosen one to the current period's, so a
 * run that more year ends lie after already is let go of.
 */
#include "tallies/chosen_lines.h"

#include <cstring>

#include "period_log/read/log_load.h"
#include "platform.h"

namespace {

constexpr uint64_t FIRST_CAPACITY = 4;

/* Lets go of the runs that can no longer be the chosen one, oldest first:
 * the live runs then begin further on. */
void drop_passed_runs(ChosenLines* lines, int64_t yearsOnNow)
{
    while (lines->first < lines->count && yearsOnNow - lines->runs[lines->first].yearsOn > lines->yearsBackMost) {
        log_table_release(&lines->runs[lines->first].table);
        lines->first++;
    }
}

/* A new run at the end; false when memory ran out.  Live runs move to the
 * front only when the array is full and half of it has been let go of, so
 * that each run is moved a few times at most however many pass. */
bool add_run(ChosenLines* lines, int64_t yearsOn)
{
    if (lines->count == lines->capacity && lines->first > 0 && lines->first >= lines->capacity / 2) {
        lines->count -= lines->first;
        memmove(lines->runs, lines->runs + lines->first, static_cast<size_t>(lines->count) * sizeof(ChosenRun));
        lines->first = 0;
    }
    if (!platform_room_for(&lines->runs, lines->count, &lines->capacity, FIRST_CAPACITY))
        return false;
    lines->runs[lines->count++] = ChosenRun{yearsOn, LogTable{}, UsageTotals{}, 0};
    return true;
}

}  // namespace

void chosen_lines_start(ChosenLines* lines, const ChosenPeriod* chosen, const AccountingPeriod* period,
                        NetNames net)
{
    *lines = ChosenLines{};
    lines->chosen = chosen;
    lines->net = net;
    lines->yearsBackMost = current_period_year(period) - chosen->year;   /* both within years 0 to 9999 */
}

void chosen_lines_take(ChosenLines* lines, const PeriodWalk* walk, const LineText* texts, size_t count)
{
    if (lines != nullptr && walk->month != lines->chosen->month && lines->count > lines->first &&
        lines->runs[lines->count - 1].nextMonth == 0)
        lines->runs[lines->count - 1].nextMonth = walk->month;
    if (!chosen_lines_wanted(lines, walk) || count == 0)
        return;
    if (lines->count == lines->first || lines->runs[lines->count - 1].yearsOn != walk->yearsOn) {
        drop_passed_runs(lines, walk->yearsOn);
        if (!add_run(lines, walk->yearsOn)) {
            lines->outOfMemory = true;
            return;
        }
    }
    ChosenRun* run = &lines->runs[lines->count - 1];
    if (!store_lines(&run->table, texts, count)) {
        lines->outOfMemory = true;
        return;
    }
    RunningTotals running{lines->net, &run->totals};
    add_kept_lines(&running, texts, count);
}

void chosen_lines_wait(ChosenLines* lines, const YearRule* rule, LineText text)
{
    /* The group goes to the walk's latest period or begins one of its
     * first line's month: stored only when either is the chosen month. */
    int own = line_period_month(rule->waitingDate, rule->walk.startDay);
    if (lines->outOfMemory || (rule->walk.month != lines->chosen->month && own != lines->chosen->month))
        return;
    if (!store_lines(&lines->waiting, &text, 1))
        lines->outOfMemory = true;
}

void chosen_lines_settle(ChosenLines* lines, const PeriodWalk* walk, bool inPeriod)
{
    for (uint64_t i = 0; inPeriod && i < lines->waiting.recordCount; i++) {
        LineText text = record_text(log_record(&lines->waiting, i));
        chosen_lines_take(lines, walk, &text, 1);
    }
    log_table_release(&lines->waiting);
    lines->waiting = LogTable{};
}

const ChosenRun* chosen_lines_run(const ChosenLines* lines, const PeriodWalk* walk, const AccountingPeriod* period)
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
        log_table_release(&lines->runs[i].table);
    log_table_release(&lines->waiting);
    platform_free(lines->runs);
    *lines = ChosenLines{};
}
