/*
 * The history view's figures, a line at a time.
 */
#include "tallies/history.h"

#include <cstdint>

#include "period_log/year_walk/period_runs.h"
#include "platform.h"

namespace {

constexpr uint64_t FIRST_CAPACITY = 64;

/* A new period at the end; false when memory ran out. */
bool add_period(History* history)
{
    if (!platform_room_for(&history->periods, history->count, &history->capacity, FIRST_CAPACITY))
        return false;
    history->periods[history->count++] = HistoryPeriod{history->rule.walk.yearsOn, history->rule.walk.month, Figures{}};
    return true;
}

}  // namespace

void history_start(History* history, const AccountingPeriod* period)
{
    *history = History{};
    history->period = period;
    history->rule = year_rule_start(period->startDay);
}

void history_add_line(History* history, LineText text)
{
    LineFigures figures = history->walkOnly ? LineFigures{0, 0} : LineFigures{parse_fee(text), parse_duration(text)};
    RuleStep step = history_add_read_line(history, read_line_date(text.bytes, text.length), figures);
    if (history->nets != nullptr)
        nets_by_period_add(history->nets, step, history->count, text, figures);
    if (history->chosen == nullptr)
        return;
    if (step.group != GROUP_NONE)
        chosen_lines_settle(history->chosen, &history->rule.walk, step.group != GROUP_NO_PERIOD);
    if (step.line == LINE_WAITS || step.line == LINE_JOINS)
        chosen_lines_wait(history->chosen, &history->rule, text);
    else if (step.line != LINE_NO_PERIOD)
        chosen_lines_take(history->chosen, &history->rule.walk, &text, 1);
}

namespace {

/* How many of the lines go on in the latest period with no step but their
 * sums: the walk stays, and the report has begun or none of them begins
 * it. */
size_t run_in_latest_period(const History* history, const LineText* lines, size_t count)
{
    if (history->count == 0 || history->outOfMemory || !year_rule_runs_in_latest(&history->rule))
        return 0;
    RunRule rule{history->rule.walk.startDay, history->rule.walk.month, true, 0, 0,
                 history->reportBegun ? nullptr : history->period};
    return run_length(lines, count, &rule);
}

}  // namespace

void history_add_lines(void* context, const LineText* lines, size_t count)
{
    History* history = static_cast<History*>(context);
    history_add_lines_until_report(history, lines, count, false);
}

size_t history_add_lines_until_report(History* history, const LineText* lines, size_t count, bool stop)
{
    size_t i = 0;
    while (i < count && !(stop && history->reportBegun)) {
        size_t run = run_in_latest_period(history, lines + i, count - i);
        if (run == 0) {
            history_add_line(history, lines[i++]);
            continue;
        }
        /* The nets read the run's figures line by line, and history's
         * sums are theirs (history_finish): not read again. */
        if (history->nets != nullptr) {
            nets_by_period_add_run(history->nets, history->count, lines + i, run);
        } else if (!history->walkOnly) {
            Figures sums = run_figures(lines + i, run);
            add_figures(&history->periods[history->count - 1].figures, &sums);
        }
        chosen_lines_take(history->chosen, &history->rule.walk, lines + i, run);
        i += run;
    }
    return i;
}

namespace {

/* The latest period's figures, with a new period first when step begins
 * one; null when memory ran out. */
Figures* period_figures(History* history, WalkStep step)
{
    if (history->outOfMemory)
        return nullptr;
    if (step == WALK_NEW_PERIOD && !add_period(history)) {
        history->outOfMemory = true;
        return nullptr;
    }
    return &history->periods[history->count - 1].figures;
}

void settle_waiting(History* history, const RuleStep* step)
{
    if (step->group == GROUP_NONE)
        return;
    if (step->group == GROUP_NO_PERIOD) {
        history->waiting = Figures{};
        return;
    }
    Figures* to = period_figures(history, step->group == GROUP_DATED ? step->groupStep : WALK_SAME_PERIOD);
    if (to != nullptr)
        add_figures(to, &history->waiting);
    history->waiting = Figures{};
}

}  // namespace

RuleStep history_add_read_line(History* history, LineDate date, LineFigures line)
{
    if (!history->reportBegun) {
        history->reportBegun = is_in_period(history->period, date.month, date.day);
        if (history->reportBegun)
            history->reportLead = history->rule.writtenMonth;   /* before this line is taken */
    }

    RuleStep step = year_rule_add(&history->rule, date);
    settle_waiting(history, &step);
    if (step.line == LINE_NO_PERIOD || history->outOfMemory) {
        step.line = LINE_NO_PERIOD;
        return step;
    }
    if (step.line == LINE_WAITS || step.line == LINE_JOINS) {
        add_read_figures(&history->waiting, line);
        return step;
    }
    Figures* to = period_figures(history, step.line == LINE_NEW_PERIOD ? WALK_NEW_PERIOD : WALK_SAME_PERIOD);
    if (to == nullptr)
        step.line = LINE_NO_PERIOD;
    else
        add_read_figures(to, line);
    return step;
}

void history_finish(History* history)
{
    RuleStep step = year_rule_finish(&history->rule);
    settle_waiting(history, &step);
    if (history->nets != nullptr) {
        nets_by_period_settle(history->nets, step.group, history->count);
        /* Each of the nets' cells takes every line history takes: the
         * periods' sums are the sums of their cells, runs and all. */
        for (uint64_t p = 0; p < history->count && !history->nets->outOfMemory; p++)
            history->periods[p].figures = period_sums(history->nets, p);
    }
    if (history->chosen != nullptr && step.group != GROUP_NONE)
        chosen_lines_settle(history->chosen, &history->rule.walk, step.group != GROUP_NO_PERIOD);
}

void history_release(History* history)
{
    platform_free(history->periods);
    history->periods = nullptr;
    history->count = history->capacity = 0;
}

bool history_has_current(const History* history)
{
    return history->count > 0 && walk_ends_in_current(&history->rule.walk, history->period);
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
    const PeriodWalk* walk = &history->rule.walk;
    int64_t lastYear = year_of_walk(walk, history->period, walk->yearsOn);
    return HistoryPeriod{walk->yearsOn - (lastYear - chosen->year), chosen->month, Figures{}};
}

HistoryPeriod history_current_period(const History* history)
{
    if (history_has_current(history))
        return history->periods[history->count - 1];
    int month = history->period->startMonth;
    int64_t yearsOn = history->rule.walk.yearsOn + (history->rule.walk.month > month ? 1 : 0);
    return HistoryPeriod{yearsOn, month, Figures{}};
}
