/*
 * The lines of the period that --period chooses, gathered in the one pass
 * in which history walks the log.  Which run of lines is the chosen
 * period's is known only after the last line, since the years are counted
 * back from there; so each run of a period keyed by the chosen month is
 * stored, in a table of its own, while it may still turn out to be the
 * one, and let go of as soon as it cannot.  The lines stored are exactly
 * those that history adds to that period; a group of lines that waits for
 * the year rule is stored apart until it is settled, when it may be the
 * chosen month's.
 */
#ifndef ZAVCALC_VIEWS_CHOSEN_LINES_H
#define ZAVCALC_VIEWS_CHOSEN_LINES_H

#include <cstdint>

#include "accounting_period.h"
#include "log_table.h"
#include "period_log/read/log_line.h"
#include "totals/totals.h"
#include "usage_totals.h"
#include "period_log/calendar/chosen_period.h"
#include "period_log/year_walk/year_walk.h"
#include "period_log/calendar/period_span.h"

struct ChosenRun {
    int64_t yearsOn;      /* as history's periods count it */
    LogTable table;       /* its lines, stored as loading stores them */
    UsageTotals totals;   /* their sums, made as they are stored */
    int nextMonth;        /* the month of the period after it (its first line's as written); 0: none yet */
};

struct ChosenLines {
    const ChosenPeriod* chosen;
    NetNames net;            /* the net whose figures the sums hold too */
    int64_t yearsBackMost;   /* year ends that can lie between the chosen period and the last line */
    ChosenRun* runs;         /* oldest first; those from first to count live */
    uint64_t first;
    uint64_t count;
    uint64_t capacity;
    LogTable waiting;        /* the waiting group, when it may be the chosen month's */
    bool outOfMemory;
};

void chosen_lines_start(ChosenLines* lines, const ChosenPeriod* chosen, const AccountingPeriod* period,
                        NetNames net);

/* Whether lines of the walk's latest period are taken at all: those of a
 * period keyed by the chosen month. */
inline bool chosen_lines_wanted(const ChosenLines* lines, const PeriodWalk* walk)
{
    return lines != nullptr && walk->month == lines->chosen->month && !lines->outOfMemory;
}

/* Lines that history adds to the period that walk's latest step names,
 * one or a run of them; nothing unless chosen_lines_wanted. */
void chosen_lines_take(ChosenLines* lines, const PeriodWalk* walk, const LineText* texts, size_t count);

/* Once the walk has taken the last line: the chosen period's run, or null
 * when the log holds none of its lines. */
const ChosenRun* chosen_lines_run(const ChosenLines* lines, const PeriodWalk* walk, const AccountingPeriod* period);

/* One line of the group that waits for the year rule (year_walk.h), whose
 * first line is of waitingDate, while walk's latest period is as given. */
void chosen_lines_wait(ChosenLines* lines, const PeriodWalk* walk, LineDate waitingDate, LineText text);

/* The waiting group, settled: into the period that walk's latest step
 * names when inPeriod is set, else into none. */
void chosen_lines_settle(ChosenLines* lines, const PeriodWalk* walk, bool inPeriod);

void chosen_lines_release(ChosenLines* lines);

#endif
