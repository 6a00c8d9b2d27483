/*
 * The boxed usage and charges report and its extras.
 */
#ifndef ZAVCALC_REPORT_H
#define ZAVCALC_REPORT_H

#include <cstdint>

#include "accounting_period.h"
#include "period_log/read/log_line.h"
#include "run_options.h"
#include "usage_totals.h"
#include "period_log/calendar/chosen_period.h"
#include "tallies/last_lines.h"

/* Whether the report shows the period and the projected fee: all but the
 * net block alone (/o) on the screen; the figures for scripts (--json,
 * --csv) and the one line always. */
bool report_shows_projection(const RunOptions* options);

/* Reads today's date once more, for the period line, and sets projectedFee:
 * the total fee for the whole month at the period's pace.  Done before the
 * report is printed, when it shows them.  With a chosen period (--period)
 * that is not the current one, the period is whole: its projection is its
 * total. */
void settle_projection(AccountingPeriod* period, UsageTotals* totals, const ChosenPeriod* chosen = nullptr);

/* Writes the whole report as options ask, with the projection settled; of
 * the chosen period when there is one, whose dates the box shows with
 * their years. */
void print_report(const AccountingPeriod* period, const RunOptions* options, const LastLines* lines,
                  const UsageTotals* totals, const ChosenPeriod* chosen = nullptr);

/* The figures for scripts: one JSON object in UTF-8 with what the report
 * shows for the same switches, the projection settled, of the chosen
 * period when there is one; with logs, what became of each of several
 * logs read. */
struct LogList;
void print_json(const AccountingPeriod* period, const RunOptions* options, const LastLines* lines,
                const UsageTotals* totals, const ChosenPeriod* chosen = nullptr, const LogList* logs = nullptr);


/* The same figures as the report, on one line for a status bar
 * (--oneline): the dates, accesses, fee, time and projected fee, with /y
 * the limit, the yen left and whether it is exceeded, with /n the net's
 * figures; the projection settled. */
void print_oneline(const AccountingPeriod* period, const RunOptions* options, const UsageTotals* totals,
                   const ChosenPeriod* chosen = nullptr);

/* A fee of the period so far, for the whole month at the period's pace. */
float projected_fee(const AccountingPeriod* period, int64_t fee);

/* The lines outside the current period that the report's notes name:
 * those of earlier periods, and apart from them those before the first
 * dated one.  Of the lines the report keeps, and with passedToo of those
 * before its first as well, which make every line of the log. */
struct OutsideLines {
    uint64_t earlierAccesses;
    int64_t earlierFee;
    uint64_t noPeriodAccesses;
    int64_t noPeriodFee;
};
OutsideLines outside_lines(const UsageTotals* totals, bool passedToo);

/* The length of the month that the projection takes: the month in which the
 * period began. */
uint16_t projection_month_length(const AccountingPeriod* period);

/* The yen left under the /y limit; below zero when the limit is exceeded. */
int64_t available_yen(const RunOptions* options, const UsageTotals* totals);

/* Whether /y gives a limit and the fee exceeds it: the report's warning,
 * JSON's "exceeded" and --alert's status alike. */
bool limit_exceeded(const RunOptions* options, const UsageTotals* totals);

struct DailyAverage {
    double accesses;
    float fee;   /* yen */
};
DailyAverage daily_average(const AccountingPeriod* period, uint64_t accesses, const UsageTotals* totals,
                           const ChosenPeriod* chosen = nullptr);

/* The days the daily averages are over: the current period's dayCount, or
 * a past chosen period's days; and the month length of the projection,
 * which for a past period is the period itself. */
uint16_t averaged_days(const AccountingPeriod* period, const ChosenPeriod* chosen);
uint16_t projected_days(const AccountingPeriod* period, const ChosenPeriod* chosen);

/* The days of the report's period as the outputs name them: its first and
 * last day, and the day its figures are counted to (today for the current
 * period, its last day for a past one).  Without a chosen period, or with
 * the current one, the current period, its year worked out as the
 * looking-back views work it out. */
struct PeriodDates {
    CalendarDay first;
    CalendarDay last;
    CalendarDay to;
};
PeriodDates period_dates(const AccountingPeriod* period, const ChosenPeriod* chosen);

/* Whether the report's day counts take a February as 28 days where its
 * year has 29: the current period, which goes by month and day alone,
 * begins in February of a leap year.  A past period counts by the real
 * calendar. */
bool counts_short_february(const AccountingPeriod* period, const ChosenPeriod* chosen);

/* The header, the last ten of the lines counted (the last counted of
 * those kept) as they were read, an empty line. */
void print_last_ten(const LastLines* lines, uint64_t counted);

/* The same object as print_json in two steps, so that more members can be
 * written between them: all of it but its last member and closing brace,
 * then those: the arguments not read, where there are any, and the brace. */
void print_json_open(const AccountingPeriod* period, const RunOptions* options, const LastLines* lines,
                     const UsageTotals* totals, const ChosenPeriod* chosen = nullptr);
void print_json_close(const RunOptions* options);

/* The report's figures as one row: what its members are read from. */
struct ReportRow {
    const AccountingPeriod* period;
    const RunOptions* options;
    const UsageTotals* totals;
    const ChosenPeriod* chosen;   /* null: the current period's report */
    const LastLines* lines;
};

/* The report's members, named once for its JSON object and its CSV row. */
struct RowKind;
extern const RowKind REPORT_ROW;

/* --csv without a view: the report's figures as a header and one row. */
void print_report_csv(const AccountingPeriod* period, const RunOptions* options, const UsageTotals* totals,
                      const ChosenPeriod* chosen = nullptr);

/* The logs' member of the JSON object, when several were read: each one's
 * name, lines, lines counted once and why it was left out, in the order
 * read.  Written between print_json_open and print_json_close. */
void print_logs_json(const LogList* logs);

/* The RETURN prompt, then one character of standard input (-1 at its end). */
int wait_for_return();

/* "Comment:" and the text of the band that holds fee, blue and blinking,
 * without a line end or reset. */
void print_comment(int64_t fee);

#endif
