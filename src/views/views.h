/*
 * The looking-back views: --history (every period of the log), --days
 * (each day of the current period), --nets (each net's share) and
 * --nets-by-period (each net's fee in every period).  Each is printed
 * instead of the report; given together they follow one another in that
 * order.
 *
 * The plain rules come first, each in a per-line step and a finishing step:
 *
 *   period_log/year_walk.h    line_period_month, period_walk_add: which
 *                             period and year a line belongs to;
 *   walk/line_walk.h    line_walk_add_line: a line at a time, the
 *                report's lines told to the report's sums (report_lines.h),
 *                the days (days.h) and the nets (nets.h), and every line
 *                of the file to history (history.h), none stored;
 *   nets_by_period.h  nets_by_period_add, nets_by_period_finish: every
 *                line, in the period history adds it to;
 *   bars.h       bar_marks.
 *
 * A faster way of doing any of these must give what these functions give,
 * line for line, and a test must hold it against them.
 */
#ifndef ZAVCALC_VIEWS_VIEWS_H
#define ZAVCALC_VIEWS_VIEWS_H

#include <cstdint>

#include "accounting_period.h"
#include "log_record.h"
#include "period_log/read/log_load.h"
#include "run_options.h"
#include "totals/totals.h"
#include "usage_totals.h"
#include "period_log/calendar/chosen_period.h"
#include "report/report.h"
#include "tallies/days.h"
#include "tallies/history.h"
#include "tallies/nets.h"
#include "tallies/report_lines.h"
#include "walk/line_walk.h"

/* Whether any view is asked for instead of the report. */
bool views_asked(const RunOptions* options);

/* Reads the logs once for the views, storing no line, into walk's
 * tallies: every line when everyLine, else those that loading keeps.  When
 * the file cannot be opened or read, writes the error line and gives
 * false. */
bool read_for_views(LogList* logs, const AccountingPeriod* period, LineWalk* walk, bool everyLine);

/* Once a read has handed the walk its last line: the walk finished, then
 * history (unless null); false, with the error line written, when memory
 * ran out on the way. */
bool finish_read_history(LineWalk* walk, History* history);

/* The text views, in code page 932 with the report's colours.  History's
 * note is the report's: its lines outside the current period (report,
 * settled by report_lines_settle); with a chosen period it marks that
 * period's row and has no note, the report counting that period alone. */
void print_history(const History* history, const UsageTotals* report, const ChosenPeriod* chosen = nullptr);
/* Under history's table, when several logs were read: a line for each, in
 * the order read, with its lines and what of it was left out. */
void print_logs_read(const LogList* logs);
/* The days and the nets, each titled by the dates of its period. */
void print_days(const DaysView* view, const PeriodDates* dates);
void print_nets(const NetRow* rows, uint64_t count, const Figures* total, const RunOptions* options,
                const UsageTotals* report, const PeriodDates* dates);
/* Each net across history's periods: a row a period, a column for each of
 * the costliest nets that fit, the rest and the total. */
void print_nets_by_period(const History* history, const NetsByPeriod* nets, const ChosenPeriod* chosen = nullptr);

/* The views' members of the JSON object, each beginning with ", ". */
/* With nets (--nets-by-period), each period has the nets array of its lines. */
void print_history_json(const History* history, const UsageTotals* report, const ChosenPeriod* chosen = nullptr,
                        const NetsByPeriod* nets = nullptr);
void print_days_json(const DaysView* view);
void print_nets_json(const NetRow* rows, uint64_t count);

/* The views as --csv tables: a header, then a row a period, a day (the
 * other dates last) or a net. */
void print_history_csv(const History* history, const ChosenPeriod* chosen = nullptr);
void print_days_csv(const DaysView* view);
void print_nets_csv(const NetRow* rows, uint64_t count);
/* --nets-by-period: a row a period (its start date first), a column a net
 * of the log (headed by its name, the costliest first) with its fee. */
void print_nets_by_period_csv(const History* history, const NetsByPeriod* nets,
                              const ChosenPeriod* chosen = nullptr);

#endif
