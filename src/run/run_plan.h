/*
 * The run plan: what a run of the report, the views, --check or --period
 * computes, decided once from the options (which tallies it needs,
 * whether every line or only the report's are read, whether the report's misfits, lines after
 * today, lines before its first and last ten are counted, whether the
 * lines of each log are counted); then one read over one walk, one check
 * that memory sufficed, and the parts printed in one order.
 */
#ifndef ZAVCALC_RUN_RUN_PLAN_H
#define ZAVCALC_RUN_RUN_PLAN_H

#include "accounting_period.h"
#include "period_log/calendar/chosen_period.h"
#include "period_log/read/log_load.h"
#include "run_options.h"
#include "tallies/days.h"
#include "tallies/history.h"
#include "tallies/last_lines.h"
#include "tallies/nets.h"
#include "tallies/nets_by_period.h"
#include "usage_totals.h"

struct RunPlan {
    bool check;           /* --check's tally alone, of every line */
    bool chosen;          /* --period: history hands the chosen period's lines to their tallies */
    bool followed;        /* the report of a watched log, followed from its last drawing */
    bool views;           /* views are printed instead of the report */
    bool history;         /* history's tally, of every line */
    bool netsByPeriod;    /* with it, each line's net in its period */
    bool everyLine;       /* every line of the log is read, not only the report's */
    bool reportSums;      /* the report's tally of its lines */
    bool reportFigures;   /* the report's own figures are printed: its misfits, lines after today,
                           * lines before its first, count and last ten */
    bool days;
    bool nets;
    bool countsPerLog;    /* the lines of each log are counted */
};

RunPlan plan_run(const RunOptions* options);

enum RunEnd {
    RUN_DONE,
    RUN_FOUND_MISFITS,   /* --check found a line that does not fit */
    RUN_FAILED,          /* the log could not be read or memory ran out: the error line is written */
};

/* The run as plan says, of the chosen period where plan->chosen, with the
 * report's figures into *totals for how the run ends. */
RunEnd run_planned(LogList* logs, AccountingPeriod* period, const RunOptions* options, const RunPlan* plan,
                   const ChosenPeriod* chosen, UsageTotals* totals);

/* The projected fee, where the report shows it, of a period not chosen. */
void settle_report_projection(AccountingPeriod* period, const RunOptions* options, UsageTotals* totals);

/* The report, or its figures for scripts, of its settled totals and last
 * ten lines; of the chosen period when chosen is set. */
void print_report_figures(const AccountingPeriod* period, const RunOptions* options, const LastLines* lines,
                          const UsageTotals* totals, const LogList* logs, const ChosenPeriod* chosen = nullptr);

/* What the views print, tallied and finished. */
struct ViewsParts {
    const LastLines* lines;
    const UsageTotals* totals;
    const History* history;
    const DaysView* days;
    const NetRow* nets;
    uint64_t netCount;
    const Figures* netsTotal;
    const NetsByPeriod* netsByPeriod;
};

/* The views asked for, in their one order, as text, as members of the
 * report's JSON object or as --csv's table; of the chosen period when
 * chosen is set. */
void print_views(const AccountingPeriod* period, const RunOptions* options, const ViewsParts* parts,
                 const ChosenPeriod* chosen, const LogList* logs);

#endif
