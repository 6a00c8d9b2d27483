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
#include "walk/tally.h"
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
    PeriodWalk walk;          /* the walk as its latest period opened: at the end, as of the last line */
    Figures waiting;          /* the group that waits for the rule */
    LineDate waitingDate;     /* the date of its first line */
    HistoryPeriod* periods;   /* oldest first */
    uint64_t count;
    uint64_t capacity;
    ChosenLines* chosen;      /* with --period: takes every line added to a period; else null */
    NetsByPeriod* nets;       /* with --nets-by-period: each line's net in its period, and the sums; else null */
    bool walkOnly;            /* the periods' figures are not wanted, only the walk and the chosen lines */
    bool outOfMemory;
};

void history_start(History* history, const AccountingPeriod* period);

/* History's tally (tally.h), told of every line of the log, or of every
 * line from the first one that can be of the chosen period's month; made
 * once nets and walkOnly are set. */
Tally history_tally(History* history);

/* After the walk is finished (line_walk_finish): the periods' sums from
 * the nets' cells, when those took the lines. */
void history_finish(History* history);

void history_release(History* history);

/* Makes *to a history of its own with what from holds, to go on apart
 * from it; its nets and chosen lines are still from's, for the caller to
 * point at copies of its own.  False when memory ran out (then *to holds
 * nothing to release). */
bool history_copy(const History* from, History* to);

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
