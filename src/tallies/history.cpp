/*
 * The history view's figures, a line at a time.
 */
#include "tallies/history.h"

#include <cstring>

#include <cstdint>

#include "platform.h"

namespace {

constexpr uint64_t FIRST_CAPACITY = 64;

/* A new period at the end; false when memory ran out. */
bool add_period(History* history)
{
    if (!platform_room_for(&history->periods, history->count, &history->capacity, FIRST_CAPACITY))
        return false;
    history->periods[history->count++] = HistoryPeriod{history->walk.yearsOn, history->walk.month, Figures{}};
    return true;
}

}  // namespace

void history_start(History* history, const AccountingPeriod* period)
{
    *history = History{};
    history->period = period;
    history->walk = period_walk_start(period->startDay);
}

namespace {

/* The latest period's figures; null when memory ran out. */
Figures* latest_figures(History* history)
{
    return history->outOfMemory || history->count == 0 ? nullptr : &history->periods[history->count - 1].figures;
}

/* The periods' own figures are summed unless the nets' cells sum them
 * (history_finish) or only the walk and the chosen lines are wanted. */
bool sums_itself(const History* history)
{
    return history->nets == nullptr && !history->walkOnly;
}

void history_add_line(void* context, Bucket bucket, const WalkLine* line)
{
    History* history = static_cast<History*>(context);
    if (bucket == BUCKET_NONE || history->outOfMemory)
        return;
    LineText text = line->text;
    LineFigures figures = history->walkOnly ? LineFigures{0, 0} : line->figures;
    if (bucket == BUCKET_WAITING) {
        /* The group's first line is its one dated line. */
        if (line->periodMonth != 0)
            history->waitingDate = line->date;
        add_read_figures(&history->waiting, figures);
        if (history->nets != nullptr)
            nets_by_period_add(history->nets, RuleStep{GROUP_NONE, WALK_SAME_PERIOD, LINE_WAITS}, history->count, text,
                               figures);
        if (history->chosen != nullptr)
            chosen_lines_wait(history->chosen, &history->walk, history->waitingDate, text);
        return;
    }
    Figures* to = latest_figures(history);
    if (to == nullptr)
        return;
    add_read_figures(to, figures);
    if (history->nets != nullptr)
        nets_by_period_add(history->nets, RuleStep{GROUP_NONE, WALK_SAME_PERIOD, LINE_SAME_PERIOD}, history->count,
                           text, figures);
    chosen_lines_take(history->chosen, &history->walk, &text, 1);
}

void history_add_run(void* context, const WalkRun* run)
{
    History* history = static_cast<History*>(context);
    if (history->outOfMemory || run->bucket == BUCKET_NONE)
        return;
    /* The nets read the run's figures line by line, and history's sums
     * are theirs (history_finish): not read again. */
    if (history->nets != nullptr) {
        nets_by_period_add_run(history->nets, history->count, run->lines, run->count);
    } else if (sums_itself(history) && latest_figures(history) != nullptr) {
        add_figures(latest_figures(history), &run->sums);
    }
    chosen_lines_take(history->chosen, &history->walk, run->lines, run->count);
}

void history_open_period(void* context, const PeriodWalk* walk)
{
    History* history = static_cast<History*>(context);
    history->walk = *walk;
    if (!history->outOfMemory && !add_period(history))
        history->outOfMemory = true;
}

void history_settle(void* context, GroupOutcome outcome)
{
    History* history = static_cast<History*>(context);
    if (outcome != GROUP_NO_PERIOD && latest_figures(history) != nullptr)
        add_figures(latest_figures(history), &history->waiting);
    history->waiting = Figures{};
    if (history->nets != nullptr)
        nets_by_period_settle(history->nets, outcome, history->count);
    if (history->chosen != nullptr)
        chosen_lines_settle(history->chosen, &history->walk, outcome != GROUP_NO_PERIOD);
}

}  // namespace

Tally history_tally(History* history)
{
    return Tally{history, history_add_line, history_add_run, history_open_period, history_settle, nullptr,
                 sums_itself(history)};
}

void history_finish(History* history)
{
    if (history->nets == nullptr)
        return;
    /* Each of the nets' cells takes every line history takes: the
     * periods' sums are the sums of their cells, runs and all. */
    for (uint64_t p = 0; p < history->count && !history->nets->outOfMemory; p++)
        history->periods[p].figures = period_sums(history->nets, p);
}

bool history_copy(const History* from, History* to)
{
    *to = *from;
    if (from->capacity == 0)
        return true;
    size_t bytes = static_cast<size_t>(from->capacity) * sizeof(HistoryPeriod);
    to->periods = static_cast<HistoryPeriod*>(platform_allocate(bytes));
    if (to->periods == nullptr) {
        to->count = to->capacity = 0;
        return false;
    }
    memcpy(to->periods, from->periods, bytes);
    return true;
}

void history_release(History* history)
{
    platform_free(history->periods);
    history->periods = nullptr;
    history->count = history->capacity = 0;
}

bool history_has_current(const History* history)
{
    return history->count > 0 && walk_ends_in_current(&history->walk, history->period);
}

int64_t periods_from(const HistoryPeriod* from, const HistoryPeriod* to)
{
    /* The year counts grow by one a line at most, and a chosen period's
     * lies within its years of the last line's: the product stays far
     * inside 64 bits. */
    return month_number(to->yearsOn, to->month) - month_number(from->yearsOn, from->month);
}

uint64_t empty_periods_between(const HistoryPeriod* earlier, const HistoryPeriod* later)
{
    int64_t months = periods_from(earlier, later);
    return months > 0 ? static_cast<uint64_t>(months - 1) : 0;
}

HistoryPeriod history_chosen_period(const History* history, const ChosenPeriod* chosen)
{
    /* Years and year ends go together: the chosen year is as many year
     * ends before the last line's period as years. */
    const PeriodWalk* walk = &history->walk;
    int64_t lastYear = year_of_walk(walk, history->period, walk->yearsOn);
    return HistoryPeriod{walk->yearsOn - (lastYear - chosen->year), chosen->month, Figures{}};
}

HistoryPeriod history_current_period(const History* history)
{
    if (history_has_current(history))
        return history->periods[history->count - 1];
    int month = history->period->startMonth;
    int64_t yearsOn = history->walk.yearsOn + (history->walk.month > month ? 1 : 0);
    return HistoryPeriod{yearsOn, month, Figures{}};
}
