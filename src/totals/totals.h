/*
 * The sums over the stored log lines: the total fee and connection time, and
 * the accesses, fee and time of the net chosen with /n.
 */
#ifndef ZAVCALC_TOTALS_H
#define ZAVCALC_TOTALS_H

#include "accounting_period.h"
#include "period_log/log_line.h"
#include "log_table.h"
#include "run_options.h"
#include "usage_totals.h"

/* The fee of a line in yen: white space skipped from the fee column, then
 * digits, without a sign.  Never wraps: absurd digit runs saturate. */
int64_t parse_fee(LineText text);

/* The connection time of a line in seconds: the three two-character fields
 * from the hours' column on, each white space, one sign and digits. */
int32_t parse_duration(LineText text);

/* A second count as hours, minutes and seconds, truncating toward zero. */
HmsTime split_seconds(int64_t seconds);

/* Whether the line's net name begins with netName (never for an empty one). */
bool net_matches(LineText text, const char* netName);

/* Adds one summed line to the totals: its fee and time, and to the net's
 * figures when it belongs to netName. */
void add_to_totals(LineText text, const char* netName, UsageTotals* totals);

/* The same as a sink for loading, so that each kept line is summed as it is
 * stored.  Summing always begins at the first kept line, so this gives the
 * sums that sum_usage makes over the table afterwards. */
struct RunningTotals {
    const char* netName;
    UsageTotals* totals;
};
void add_kept_lines(void* runningTotals, const LineText* lines, size_t count);

/* Fills totals from the stored records; gives the total fee in whole yen. */
int64_t sum_usage(const LogTable* table, const AccountingPeriod* period,
                  const RunOptions* options, UsageTotals* totals);

#endif
