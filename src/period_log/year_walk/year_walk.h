/*
 * The year rule: which period each log line belongs to, and in which year.
 *
 * A line whose Day is at least the start day belongs to the period that
 * starts in its Month, any other to the period that starts in the month
 * before (January's to December's).  A line whose Month is not 1 to 12, or
 * whose Day is 0 or above the most its month has in any year (29 for
 * February), or whose Month or Day has more than two digits, is undated: it belongs to the period of the nearest dated
 * line before it, and a line before the first dated one to none.
 *
 * One line must not move every earlier line a year back: a dated line
 * whose two dated neighbours are in order (the later one's period starts
 * in the same month as the earlier one's or a later one, so no year ends
 * between them) while its own period is not between theirs is out of
 * order, and taken as undated.  This is decided for every line from the
 * dates as written; the first and the last dated line keep theirs.
 *
 * The log has no year, but its lines are in time order: going back from the
 * last line, a period lies in the same year as the one after it unless its
 * start month is after that one's, and then a year earlier.  The walk here
 * goes forward instead and counts the year ends it passes; the last line
 * then fixes every year (year_of_walk).  Since the periods met going forward
 * never go back, each period's lines are one unbroken run of the log, and
 * the current period can only be the last run.  What the rule cannot see:
 * a gap of a year or more without any line, or two dated lines in a row
 * whose periods are twelve or more periods apart (the lines before them
 * are put a year or more too late); a block of several lines dated by a
 * wrong clock (its neighbours are its own lines); an odd first or last
 * line, which keeps its date.
 */
#ifndef ZAVCALC_PERIOD_LOG_YEAR_WALK_H
#define ZAVCALC_PERIOD_LOG_YEAR_WALK_H

#include <cstdint>

#include "accounting_period.h"
#include "period_log/read/log_line.h"

/* Whether a line's Month and Day name a day that some year has, each of
 * at most two digits. */
bool is_possible_date(LineDate date);

/* The most days of each month by its number, as is_possible_date has them
 * (February's 29th too), in MONTH_NUMBERS entries; 0 for the numbers that
 * are no month. */
constexpr size_t MONTH_NUMBERS = 16;
const uint8_t* most_days_by_month();

/* The month whose period holds a line of that date, 1 to 12; 0 for an
 * undated line. */
int line_period_month(LineDate date, uint16_t startDay);

/* Whether a dated line whose period starts in month is out of order
 * between its dated neighbours as written, whose periods start in
 * previousMonth and nextMonth (each 1 to 12).  The first and the last
 * dated line have one neighbour and are never out of order. */
bool is_out_of_order(int previousMonth, int month, int nextMonth);

/* The same for the three lines' dates, each a dated one. */
bool line_out_of_order(LineDate previous, LineDate line, LineDate next, uint16_t startDay);

struct PeriodWalk {
    uint16_t startDay;
    int month;         /* the period month of the latest dated line; 0 before the first */
    int64_t yearsOn;   /* year ends passed since the first dated line */
};

enum WalkStep {
    WALK_NO_PERIOD,     /* before the first dated line */
    WALK_SAME_PERIOD,   /* the period of the line before */
    WALK_NEW_PERIOD,    /* a period begins: walk->month and walk->yearsOn name it */
};

PeriodWalk period_walk_start(uint16_t startDay);

/* Moves the walk on by one line. */
WalkStep period_walk_add(PeriodWalk* walk, LineDate date);

/* The year rule as the log is read, a line at a time: the walk over the
 * lines' dates as the rule takes them.  A dated line of another period
 * than the dated line before it (as written) may be out of order, which
 * the next dated line decides; until then it waits, and the undated lines
 * after it wait with it, as one group.  No other line ever waits. */
struct YearRule {
    PeriodWalk walk;       /* the periods as the rule takes the lines */
    int writtenMonth;      /* the period month of the latest dated line as written; 0 before */
    int beforeWaiting;     /* of the dated line before the waiting one, as written */
    bool waiting;          /* a group waits for the next dated line */
    LineDate waitingDate;  /* the date of the group's first line */
};

/* How a waiting group is settled: its first line taken as undated (out of
 * order), so that the whole group lies in the walk's latest period, or in
 * none before the walk's first; or with its date, then a step of the
 * walk. */
enum GroupOutcome { GROUP_NONE, GROUP_UNDATED, GROUP_DATED, GROUP_NO_PERIOD };

enum LineStep {
    LINE_NO_PERIOD,     /* before the first dated line */
    LINE_SAME_PERIOD,   /* in the walk's latest period */
    LINE_NEW_PERIOD,    /* the walk's first period begins */
    LINE_WAITS,         /* a dated line that opens a group */
    LINE_JOINS,         /* an undated line of the waiting group */
};

/* What one line does: first to the group that waited, then itself. */
struct RuleStep {
    GroupOutcome group;
    WalkStep groupStep;   /* for GROUP_DATED: the walk's step at its first line */
    LineStep line;
};

YearRule year_rule_start(uint16_t startDay);

/* Starts the rule after lines that it is not given, of which the last
 * dated one has that period month as written (0: none): so that the first
 * line it is given is decided as among all of them.  Lines that would lie
 * in the periods of those lines then lie in none (LINE_NO_PERIOD,
 * GROUP_NO_PERIOD). */
void year_rule_lead(YearRule* rule, int periodMonth);

/* Takes one line, in file order. */
RuleStep year_rule_add(YearRule* rule, LineDate date);

/* After the last line: the waiting group, whose first line is the last
 * dated one, keeps its date.  Its step's line is LINE_NO_PERIOD. */
RuleStep year_rule_finish(YearRule* rule);

/* The same after the last line given, when the dated line after it, not
 * given, has period month nextMonth as written (0: none, as at the end). */
RuleStep year_rule_finish_before(YearRule* rule, int nextMonth);

/* Whether every line of the walk's latest period, and every undated one,
 * is now taken as LINE_SAME_PERIOD at once: then a run of them may be
 * summed without a step each (period_runs.h). */
bool year_rule_runs_in_latest(const YearRule* rule);

/* The year in which the current period (the report's) starts: today's, or
 * the year before when it started in December and today is in January. */
int64_t current_period_year(const AccountingPeriod* period);

/* A day's place in the period that starts in startMonth: its day in the
 * start month, past every one of them in the month after. */
constexpr int MONTH_AFTER_PLACE = 32;
inline int place_in_period(int startMonth, int month, int day)
{
    return month == startMonth ? day : MONTH_AFTER_PLACE + day;
}

/* Today as the test of a line after today takes it: the current period's
 * start month and today's place in it; startMonth 0, no test. */
struct TodayLimit {
    int startMonth;
    int todayPlace;
};

/* The limit of the period's today; of none, for a null period. */
TodayLimit today_limit(const AccountingPeriod* period);

/* Whether a line of that date, taken with it, lies in the current period
 * after today: its period starts in the current one's month, and its day
 * comes after today's in it (the start month's days first, then those of
 * the month after).  Such a line, when the year rule puts it in the
 * current period, was written by a clock ahead of this one. */
bool is_after_today(LineDate date, uint16_t startDay, TodayLimit limit);
bool is_after_today(LineDate date, const AccountingPeriod* period);

/* Whether the walk's latest period is the report's current one. */
bool walk_ends_in_current(const PeriodWalk* walk, const AccountingPeriod* period);

/* The year of the walk's period that had passed yearsOn year ends, once the
 * walk has taken the last line. */
int64_t year_of_walk(const PeriodWalk* walk, const AccountingPeriod* period, int64_t yearsOn);

#endif
