/*
 * The chosen period's figures (--period), tallied in the one pass in which
 * history walks the log.  Which run of lines is the chosen period's is
 * known only after the last line, since the years are counted back from
 * there; so each run of a period keyed by the chosen month has tallies of
 * its own while it may still turn out to be the one (the report's sums,
 * its count and last ten lines, and the days and the nets when they are
 * asked for), let go of as soon as it cannot.  No line is stored.  The
 * lines tallied are exactly those that history adds to that period; a
 * group of lines that waits for the year rule is tallied apart until it is
 * settled, both as the end of the latest run and as a run of its own,
 * where it may be the chosen month's.
 */
#ifndef ZAVCALC_VIEWS_CHOSEN_LINES_H
#define ZAVCALC_VIEWS_CHOSEN_LINES_H

#include <cstdint>

#include "accounting_period.h"
#include "period_log/read/log_line.h"
#include "totals/totals.h"
#include "usage_totals.h"
#include "period_log/calendar/chosen_period.h"
#include "period_log/year_walk/year_walk.h"
#include "period_log/calendar/period_span.h"
#include "tallies/days.h"
#include "tallies/last_lines.h"
#include "tallies/nets.h"
#include "walk/line_walk.h"

/* What a run tallies of its lines as they pass. */
struct RunTallies {
    UsageTotals totals;   /* the sums */
    LastLines last;       /* how many lines, and the last ten */
    DaysTally days;       /* when the days are asked for */
    NetsTally nets;       /* when the nets are asked for */
    LineWalk walk;        /* the run's lines to the days and the nets, told of them anew each time */
};

struct ChosenRun {
    int64_t yearsOn;      /* as history's periods count it */
    RunTallies tallies;
    int nextMonth;        /* the month of the period after it (its first line's as written); 0: none yet */
};

struct ChosenLines {
    const ChosenPeriod* chosen;
    NetNames net;            /* the net whose figures the sums hold too */
    uint16_t startDay;
    bool wantsDays;
    bool wantsNets;
    int64_t yearsBackMost;   /* year ends that can lie between the chosen period and the last line */
    ChosenRun* runs;         /* oldest first; those from first to count live */
    uint64_t first;
    uint64_t count;
    uint64_t capacity;
    /* The waiting group, when it may be the chosen month's: the latest
     * live run's tallies with the group's lines added (where there is a
     * live run), and the group's lines alone. */
    uint64_t waitingLines;
    bool waitingOnLast;
    RunTallies onLast;
    RunTallies alone;
    bool outOfMemory;
};

/* Starts the tallies; the days and the nets are tallied where they are
 * wanted. */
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
ChosenRun* chosen_lines_run(ChosenLines* lines, const PeriodWalk* walk, const AccountingPeriod* period);

/* One line of the group that waits for the year rule (year_walk.h), whose
 * first line is of waitingDate, while walk's latest period is as given. */
void chosen_lines_wait(ChosenLines* lines, const PeriodWalk* walk, LineDate waitingDate, LineText text);

/* Empty tallies of a run (for a log without the chosen period's lines);
 * false when memory for the nets ran out. */
bool run_tallies_start(const ChosenLines* lines, RunTallies* tallies);

/* Once the last line is in: the run's days and nets settled, as if a dated
 * line of period month nextMonth followed (0: none). */
void run_tallies_finish(const ChosenLines* lines, RunTallies* tallies, int nextMonth);

void run_tallies_release(RunTallies* tallies);

/* The waiting group, settled: into the period that walk's latest step
 * names when inPeriod is set, else into none. */
void chosen_lines_settle(ChosenLines* lines, const PeriodWalk* walk, bool inPeriod);

void chosen_lines_release(ChosenLines* lines);

#endif
