/*
 * The boxed usage and charges report and its extras.
 */
#ifndef ZAVCALC_REPORT_H
#define ZAVCALC_REPORT_H

#include <cstdint>

#include "accounting_period.h"
#include "log_table.h"
#include "run_options.h"
#include "usage_totals.h"

/* Writes the whole report as options ask.  Reads today's date once more and
 * sets projectedFee. */
void print_report(AccountingPeriod* period, const RunOptions* options, const LogTable* table,
                  UsageTotals* totals);

/* The header, the last ten stored lines as they were read, an empty line. */
void print_last_ten(const LogTable* table);

/* The RETURN prompt, then one character of standard input (-1 at its end). */
int wait_for_return();

/* "Comment:" and the text of the band that holds fee, blue and blinking,
 * without a line end or reset. */
void print_comment(int64_t fee);

#endif
