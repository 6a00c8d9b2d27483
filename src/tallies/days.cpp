/*
 * The days view's figures, a line at a time, then the rows.
 */
#include "tallies/days.h"

#include "period_log/calendar/period_span.h"

namespace {

/* Folds the latest period's lines into the earlier ones. */
void let_go_of_held(DaysTally* tally)
{
    add_figures(&tally->earlier, &tally->heldTotal);
    add_figures(&tally->earlier, &tally->others);
    tally->heldTotal = Figures{};
    tally->others = Figures{};
    tally->periodNumber++;   /* one a line at most: cannot reach its end */
}

/* The date that a held cell names in the period keyed by month of year,
 * or false. */
bool cell_date(int64_t year, int month, int side, int day, CalendarDay* date)
{
    if (side == NEXT_MONTH_SIDE) {
        MonthStep next = step_month(month, 1);
        year = year_step(year, next.yearChange);
        month = next.month;
    }
    if (!is_real_date(year, month, day))
        return false;
    *date = CalendarDay{month, day, year};
    return true;
}

}  // namespace

void days_start(DaysTally* tally, uint16_t startDay)
{
    *tally = DaysTally{};
    tally->rule = year_rule_start(startDay);
}

void days_add_line(DaysTally* tally, LineText text)
{
    days_add_read_line(tally, read_line_date(text.bytes, text.length),
                       LineFigures{parse_fee(text), parse_duration(text)});
}

namespace {

void settle_waiting(DaysTally* tally, const RuleStep* step)
{
    if (step->group == GROUP_NONE)
        return;
    if (step->group == GROUP_DATED && step->groupStep == WALK_NEW_PERIOD)
        let_go_of_held(tally);
    /* Before the first period: lines of none. */
    Figures* undated = step->group == GROUP_NO_PERIOD ? &tally->earlier : &tally->others;
    if (step->group == GROUP_DATED)
        days_add_run(tally, tally->waitingDate, &tally->waitingFirst);
    else
        add_figures(undated, &tally->waitingFirst);
    add_figures(undated, &tally->waitingRest);
    tally->waitingFirst = tally->waitingRest = Figures{};
}

}  // namespace

void days_add_read_line(DaysTally* tally, LineDate date, LineFigures line)
{
    RuleStep step = year_rule_add(&tally->rule, date);
    settle_waiting(tally, &step);
    Figures lineFigures{};
    add_read_figures(&lineFigures, line);
    switch (step.line) {
    case LINE_WAITS:
        tally->waitingDate = date;
        tally->waitingFirst = lineFigures;
        return;
    case LINE_JOINS:
        add_figures(&tally->waitingRest, &lineFigures);
        return;
    case LINE_NEW_PERIOD:
        let_go_of_held(tally);
        break;
    case LINE_NO_PERIOD:
    case LINE_SAME_PERIOD:
        break;
    }
    if (step.line == LINE_NO_PERIOD) {
        add_figures(&tally->earlier, &lineFigures);
        return;
    }
    if (line_period_month(date, tally->rule.walk.startDay) == 0) {
        add_figures(&tally->others, &lineFigures);
        return;
    }
    days_add_run(tally, date, &lineFigures);
}

bool days_takes_run(const DaysTally* tally, LineDate date, RunRule* rule)
{
    *rule = RunRule{tally->rule.walk.startDay, tally->rule.walk.month, false, date.month, date.day, nullptr};
    return year_rule_runs_in_latest(&tally->rule) && line_in_run(date, rule);
}

void days_add_run(DaysTally* tally, LineDate date, const Figures* run)
{
    int side = date.month == tally->rule.walk.month ? START_MONTH_SIDE : NEXT_MONTH_SIDE;
    Figures* cell = &tally->held[side][date.day];
    if (tally->heldPeriod[side][date.day] != tally->periodNumber) {
        *cell = Figures{};
        tally->heldPeriod[side][date.day] = tally->periodNumber;
    }
    add_figures(cell, run);
    add_figures(&tally->heldTotal, run);
}

void days_settle(DaysTally* tally, int nextMonth)
{
    RuleStep step = year_rule_finish_before(&tally->rule, nextMonth);
    settle_waiting(tally, &step);
}

void days_finish(DaysTally* tally, const AccountingPeriod* period, DaysView* view)
{
    days_settle(tally, 0);
    int64_t year = current_period_year(period);
    days_finish_period(tally, year, period->startMonth,
                       period_first_day(year, period->startMonth, period->startDay), today_date(period), true, view);
}

void days_finish_period(const DaysTally* tally, int64_t year, int month, CalendarDay first, CalendarDay last,
                        bool endsToday, DaysView* view)
{
    *view = DaysView{};
    view->first = first;
    CalendarDay day = view->first;
    while (view->dayCount < PERIOD_DAYS_MAX && compare_dates(day, last) <= 0) {
        view->dayCount++;
        day = next_day(day);
    }
    view->todayIndex = endsToday ? view->dayCount - 1 : -1;
    /* The lines of other periods are the other dates' only with
     * --every-year; the latest period's when it is not this one. */
    bool ofThisPeriod = tally->rule.walk.month != 0 && tally->rule.walk.month == month;
    view->otherDates = tally->everyYear ? tally->earlier : Figures{};
    if (!ofThisPeriod) {
        if (tally->everyYear) {
            add_figures(&view->otherDates, &tally->others);
            add_figures(&view->otherDates, &tally->heldTotal);
        }
        return;
    }
    add_figures(&view->otherDates, &tally->others);
    for (int side = 0; side < MONTH_SIDES; side++) {
        for (int d = 1; d <= DAY_FIELD_MAX; d++) {
            if (tally->heldPeriod[side][d] != tally->periodNumber)
                continue;
            const Figures* cell = &tally->held[side][d];
            CalendarDay date;
            int index = -1;
            if (cell_date(year, month, side, d, &date)) {
                CalendarDay at = view->first;
                for (int i = 0; i < view->dayCount; i++, at = next_day(at)) {
                    if (compare_dates(at, date) == 0)
                        index = i;
                }
            }
            add_figures(index >= 0 ? &view->days[index] : &view->otherDates, cell);
        }
    }
}
