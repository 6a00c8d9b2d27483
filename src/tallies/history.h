/*
 * The history view's figures: every line of the log in its own period, in
 * one pass that stores no line.  A period that holds a line costs one
 * HistoryPeriod; the periods without any are not stored, since they lie
 * between two stored ones.
 */
#ifndef ZAVCALC_VIEWS_HISTORY_H
#define ZAVCALC_VIEWS_HISTORY_H

#include <cstdint>

#include "accounting_period.h"
#include "period_log/read/log_line.h"
#include "period_log/year_walk/year_walk.h"
#include "totals/figures.h"
#include "period_log/calendar/calendar.h"
#include "tallies/chosen_lines.h"
#include "tallies/nets_by_period.h"

struct HistoryPeriod {
    int64_t yearsOn;   /* year ends passed before it: its year is year_of_walk's */
    int month;         /* its start month */
    Figures figures;
};

struct History {
    const AccountingPeriod* period;
    YearRule rule;
    Figures waiting;          /* the group that waits for the rule */
    HistoryPeriod* periods;   /* oldest first */
    uint64_t count;
    uint64_t capacity;
    bool reportBegun;         /* a line has passed the report's period test */
    int reportLead;           /* then: the period month as written of the last dated line before it */
    ChosenLines* chosen;      /* with --period: takes every line added to a period; else null */
    NetsByPeriod* nets;       /* with --nets-by-period: each line's net in its period, and the sums; else null */
    bool walkOnly;            /* the periods' figures are not wanted, only the walk and the chosen lines */
    bool outOfMemory;
};

void history_start(History* history, const AccountingPeriod* period);

/* One line of the log, every line in file order: the step that a faster
 * way of reading the log must agree with. */
void history_add_line(History* history, LineText text);

/* The same, for a line whose date and figures are already read: what the
 * year rule did with it and the group before it (LINE_NO_PERIOD also when
 * memory ran out). */
RuleStep history_add_read_line(History* history, LineDate date, LineFigures line);

/* After the last line: settles the group that waits for the rule. */
void history_finish(History* history);

/* history_add_line for each of count lines: the sink through which reading
 * the log feeds history.  A run of lines that stays in the latest period
 * is summed at once (run_length, period_runs.h, and run_figures). */
void history_add_lines(void* history, const LineText* lines, size_t count);

/* The same, but when stop is set, only up to and including the line that
 * passes the report's test first (a run never holds it); gives how many
 * lines it took. */
size_t history_add_lines_until_report(History* history, const LineText* lines, size_t count, bool stop);

void history_release(History* history);

/* After the last line: whether the last stored period is the current one. */
bool history_has_current(const History* history);

/* The current period as the walk counts it: the last stored one when it is
 * current, else an empty one in the year of the last line's period, or the
 * year after when it starts in a later month. */
HistoryPeriod history_current_period(const History* history);

/* How many periods without a line lie between two stored ones. */
uint64_t empty_periods_between(const HistoryPeriod* earlier, const HistoryPeriod* later);

/* The periods from one to another: 0 for the same period, below zero when
 * to comes before from. */
int64_t periods_from(const HistoryPeriod* from, const HistoryPeriod* to);

/* The chosen period (--period) among history's, once the last line is in:
 * its month and the year ends before it, its figures zero.  It may lie
 * before the log's first period, between two stored ones or be one. */
HistoryPeriod history_chosen_period(const History* history, const ChosenPeriod* chosen);

#endif
