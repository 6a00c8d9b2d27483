/*
 * --period's tallies in a run of the plan: history takes every line (or,
 * unless it is shown, every line from the first one that can be the
 * chosen month's) and hands those it adds to a period of the chosen month
 * on to the chosen lines (chosen_lines.h), which tally each such period's
 * sums, last ten, days and nets as the report's own lines are tallied.
 * Once the last line is in, the chosen period's tallies are the report's.
 */
#ifndef ZAVCALC_RUN_PERIOD_RUN_H
#define ZAVCALC_RUN_PERIOD_RUN_H

#include "accounting_period.h"
#include "period_log/calendar/chosen_period.h"
#include "period_log/read/log_load.h"
#include "run_options.h"
#include "tallies/chosen_lines.h"
#include "tallies/history.h"
#include "tallies/nets_by_period.h"
#include "usage_totals.h"

struct PeriodRun {
    ChosenLines lines;
    ChosenRun* run;   /* the chosen period's, once the last line is in */
    ChosenRun none;   /* the empty tallies of a log without its lines */
};

/* The chosen lines, told of by history, which the plan has started. */
void period_run_start(PeriodRun* run, History* history, const ChosenPeriod* chosen, const AccountingPeriod* period,
                      const RunOptions* options);

/* Once history is finished: the chosen period's tallies, found or empty;
 * the chosen lines' outOfMemory set when they could not be made. */
void period_run_settle(PeriodRun* run, History* history, const AccountingPeriod* period);

/* The report, or the views asked for, of the chosen period, with its
 * figures into *totals for how the run ends. */
void print_period_run(PeriodRun* run, AccountingPeriod* period, const RunOptions* options,
                      const ChosenPeriod* chosen, const History* history, const NetsByPeriod* netsByPeriod,
                      const LogList* logs, UsageTotals* totals);

void period_run_release(PeriodRun* run);

#endif
