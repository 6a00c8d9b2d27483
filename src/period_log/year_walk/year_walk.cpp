/*
 * The year rule, a line at a time.  These are the plain functions that any
 * faster way of walking the log must agree with.
 */
#include "period_log/year_walk/year_walk.h"

#include <array>

#include "period_log/calendar/calendar.h"

namespace {

/* A leap year: its months are as long as any year's. */
constexpr int64_t ANY_LEAP_YEAR = 0;

}  // namespace

// The log gives no year, so 29 February passes while 30 February does not. A date that fails here
// counts as undated in the rest of the year rule.
bool is_possible_date(LineDate date)
{
    return !date.overlong && date.month >= 1 && date.month <= MONTHS_IN_YEAR && date.day >= 1 &&
           date.day <= days_in_month(ANY_LEAP_YEAR, date.month);
}

// Filled on the first call by asking is_possible_date about each day, so the fast loop's lookup
// follows the plain rule: entry 2 is 29, entry 4 is 30. Entries that are no month stay 0, which
// the fast loop needs for the lane bytes beside the month.
const uint8_t* most_days_by_month()
{
    static const std::array<uint8_t, MONTH_NUMBERS> table = [] {
        constexpr uint16_t LONGEST_MONTH = 31;
        std::array<uint8_t, MONTH_NUMBERS> most{};
        for (uint16_t month = 1; month <= MONTHS_IN_YEAR; month++)
            for (uint16_t day = 1; day <= LONGEST_MONTH; day++)
                if (is_possible_date(LineDate{month, day, false}))
                    most[month] = static_cast<uint8_t>(day);
        return most;
    }();
    return table.data();
}

int line_period_month(LineDate date, uint16_t startDay)
{
    if (!is_possible_date(date))
        return 0;
    if (date.day >= startDay)
        return date.month;
    // With start day 15, 10 January gives 12. The year change is dropped, as period_walk_add
    // counts year ends itself.
    return step_month(date.month, -1).month;
}

PeriodWalk period_walk_start(uint16_t startDay)
{
    return PeriodWalk{startDay, 0, 0};
}

WalkStep period_walk_add(PeriodWalk* walk, LineDate date)
{
    int month = line_period_month(date, walk->startDay);
    if (month == 0)
        return walk->month == 0 ? WALK_NO_PERIOD : WALK_SAME_PERIOD;
    if (month == walk->month)
        return WALK_SAME_PERIOD;
    /* A start month before the one of the line before: a year has ended.
     * One count a line at most, so it cannot reach the end of its range. */
    if (walk->month != 0 && month < walk->month)
        walk->yearsOn++;
    walk->month = month;
    return WALK_NEW_PERIOD;
}

int64_t current_period_year(const AccountingPeriod* period)
{
    MonthStep before = step_month(period->todayMonth, -1);
    // Start month 12 with today in January 2025 gives 2024.
    if (period->startMonth == before.month)
        return year_step(period->todayYear, before.yearChange);
    return period->todayYear;
}

TodayLimit today_limit(const AccountingPeriod* period)
{
    // Start month 0 equals no dated line's period month, so is_after_today is false for every
    // line.
    if (period == nullptr)
        return TodayLimit{0, 0};
    return TodayLimit{period->startMonth, place_in_period(period->startMonth, period->todayMonth, period->todayDay)};
}

bool is_after_today(LineDate date, uint16_t startDay, TodayLimit limit)
{
    if (limit.startMonth == 0 || line_period_month(date, startDay) != limit.startMonth)
        return false;
    // Days of the month after the start month must rank above all of the start month's, so plain
    // day numbers would not do: in a period from 15 March with today 3 April, 31 March is not
    // after today but 5 April is.
    return place_in_period(limit.startMonth, date.month, date.day) > limit.todayPlace;
}

bool is_after_today(LineDate date, const AccountingPeriod* period)
{
    return is_after_today(date, period->startDay, today_limit(period));
}

bool walk_ends_in_current(const PeriodWalk* walk, const AccountingPeriod* period)
{
    return walk->month != 0 && walk->month == period->startMonth;
}

int64_t year_of_walk(const PeriodWalk* walk, const AccountingPeriod* period, int64_t yearsOn)
{
    int64_t lastYear = current_period_year(period);
    // A walk ending in month 11 while the current period starts in month 2 of 2025 ended in 2024;
    // a period with one year end fewer than the walk then lies in 2023.
    if (walk->month > period->startMonth)
        lastYear = year_step(lastYear, -1);
    return year_step(lastYear, -(walk->yearsOn - yearsOn));
}

bool is_out_of_order(int previousMonth, int month, int nextMonth)
{
    // Months 3, 7, 4 put the 7 out of order. In 11, 12, 1 the neighbours themselves fall, which is
    // a year end, so nothing between them is rejected.
    return previousMonth <= nextMonth && (month < previousMonth || month > nextMonth);
}

bool line_out_of_order(LineDate previous, LineDate line, LineDate next, uint16_t startDay)
{
    return is_out_of_order(line_period_month(previous, startDay), line_period_month(line, startDay),
                           line_period_month(next, startDay));
}

YearRule year_rule_start(uint16_t startDay)
{
    return YearRule{period_walk_start(startDay), 0, 0, false, LineDate{0, 0, false}};
}

namespace {

/* The waiting group, now that the dated line after it has period month
 * nextMonth (0 at the end: none). */
void settle_group(YearRule* rule, int nextMonth, RuleStep* step)
{
    int month = line_period_month(rule->waitingDate, rule->walk.startDay);
    rule->waiting = false;
    if (nextMonth != 0 && is_out_of_order(rule->beforeWaiting, month, nextMonth)) {
        // The walk is left unmoved, so a stray month neither opens a period nor counts a year end.
        step->group = rule->walk.month == 0 ? GROUP_NO_PERIOD : GROUP_UNDATED;
        return;
    }
    step->group = GROUP_DATED;
    step->groupStep = period_walk_add(&rule->walk, rule->waitingDate);
}

}  // namespace

RuleStep year_rule_add(YearRule* rule, LineDate date)
{
    RuleStep step{GROUP_NONE, WALK_SAME_PERIOD, LINE_SAME_PERIOD};
    int month = line_period_month(date, rule->walk.startDay);
    if (month == 0) {
        if (rule->waiting)
            step.line = LINE_JOINS;
        else if (rule->walk.month == 0)
            step.line = LINE_NO_PERIOD;
        return step;
    }
    // The waiting group must be settled first, since the code below may overwrite waitingDate and
    // beforeWaiting with this line's. A second line of the group's own month confirms it, as no
    // month is outside a range that ends with itself.
    if (rule->waiting)
        settle_group(rule, month, &step);
    if (rule->writtenMonth != 0 && month != rule->writtenMonth) {
        rule->waiting = true;
        rule->waitingDate = date;
        rule->beforeWaiting = rule->writtenMonth;
        step.line = LINE_WAITS;
    } else if (period_walk_add(&rule->walk, date) == WALK_NEW_PERIOD) {
        step.line = LINE_NEW_PERIOD;
    }
    // This is the month as written, even of a line that waits and is later rejected; the next
    // change is measured from it.
    rule->writtenMonth = month;
    return step;
}

void year_rule_lead(YearRule* rule, int periodMonth)
{
    // A first dated line of another month now waits instead of starting the walk, and if rejected
    // it gets GROUP_NO_PERIOD.
    rule->writtenMonth = periodMonth;
}

RuleStep year_rule_finish(YearRule* rule)
{
    // With no later month to contradict it, a waiting group is taken as dated.
    return year_rule_finish_before(rule, 0);
}

RuleStep year_rule_finish_before(YearRule* rule, int nextMonth)
{
    RuleStep step{GROUP_NONE, WALK_SAME_PERIOD, LINE_NO_PERIOD};
    if (rule->waiting)
        settle_group(rule, nextMonth, &step);
    return step;
}

bool year_rule_runs_in_latest(const YearRule* rule)
{
    // Where the two months differ, even a line of the walk's own month would have to wait, so it
    // needs year_rule_add.
    return !rule->waiting && rule->walk.month != 0 && rule->writtenMonth == rule->walk.month;
}
