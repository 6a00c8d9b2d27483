/*
 * --check: the lines of the log that do not fit its layout, each with its
 * number and the reason, and how many of each.
 */
#ifndef ZAVCALC_RUN_LOG_CHECK_H
#define ZAVCALC_RUN_LOG_CHECK_H

#include "accounting_period.h"
#include "period_log/read/log_load.h"

#include "walk/line_walk.h"

/* --check's tally, of every line the walk is told of: the rows of the
 * lines that do not fit are written as the walk places them.  One check
 * at a time: its notes are kept in static storage. */
struct LogCheck;
LogCheck* check_start(LineWalk* walk, const AccountingPeriod* period);

/* What reads the logs for the check: each batch to the walk, once the
 * check's title is written. */
KeptLineSink check_sink(LogCheck* check);

bool check_out_of_memory(const LogCheck* check);

/* Once the walk is finished: the lines after today, if the log ends in
 * the current period, and the last line; whether a line did not fit. */
bool print_check(LogCheck* check);

void check_release(LogCheck* check);

#endif
