/*
 * The run of one watched log, kept from one drawing to the next: the
 * loader's state after the bytes read so far and the run plan's tallies
 * with the walk that tells them, read on by the bytes added since.  Each
 * drawing finishes a copy of them (a last line without its line feed is a
 * line at the end of a reading), so that what was read stays as it was for
 * the next bytes.
 */
#ifndef ZAVCALC_REPORT_FOLLOW_H
#define ZAVCALC_REPORT_FOLLOW_H

#include "accounting_period.h"
#include "period_log/read/log_load.h"
#include "run/run_plan.h"
#include "run_options.h"

enum FollowOutcome {
    FOLLOW_DRAWN,      /* the drawing is printed */
    FOLLOW_FAILED,     /* memory ran out while it was finished: the error line is written */
    FOLLOW_WHOLE_LOG,  /* nothing is printed: a run over the whole log is to draw */
};

/* The report or the views as plan says of the one log at path, with the
 * bytes added since the last call read on, printed as run_planned prints
 * them, the report's figures into *totals.  Read from the start where the
 * log is another file than the last call's, shrank, or the period is
 * another.  FOLLOW_WHOLE_LOG where they cannot be had so: the log cannot
 * be opened or read, is gzip, or memory ran out before anything was
 * printed. */
FollowOutcome follow_run(const char* path, AccountingPeriod* period, const RunOptions* options, const RunPlan* plan,
                         LogList* logs, UsageTotals* totals);

/* Gives back what is kept. */
void report_follow_release();

#endif
