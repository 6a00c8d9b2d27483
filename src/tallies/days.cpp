/*
 * The days view's figures, a line at a time, then the rows.
 */
#include "tallies/days.h"

#include "period_log/calendar/period_span.h"
#include "period_log/year_walk/period_runs.h"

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

/* Adds lines of that date, dated in the latest period, to its day. */
void add_to_day(DaysTally* tally, LineDate date, const Figures* figures)
{
    int side = date.month == tally->latestMonth ? START_MONTH_SIDE : NEXT_MONTH_SIDE;
    Figures* cell = &tally->held[side][date.day];
    if (tally->heldPeriod[side][date.day] != tally->periodNumber) {
        *cell = Figures{};
        tally->heldPeriod[side][date.day] = tally->periodNumber;
    }
    add_figures(cell, figures);
    add_figures(&tally->heldTotal, figures);
}

/* Whether the lines of the latest period (or of none) can be shown. */
bool shown(const DaysTally* tally)
{
    return tally->everyYear || tally->targetMonth == 0 || tally->latestMonth == tally->targetMonth;
}

void days_add_line(void* context, Bucket bucket, const WalkLine* line)
{
    DaysTally* tally = static_cast<DaysTally*>(context);
    if (bucket != BUCKET_WAITING && !shown(tally))
        return;
    Figures figures{};
    add_read_figures(&figures, line->figures);
    switch (bucket) {
    case BUCKET_WAITING:
        /* The group's first line is its one dated line. */
        if (line->periodMonth != 0) {
            tally->waitingDate = line->date;
            tally->waitingFirst = figures;
        } else {
            add_figures(&tally->waitingRest, &figures);
        }
        return;
    case BUCKET_NONE:
        add_figures(&tally->earlier, &figures);
        return;
    case BUCKET_LATEST:
        if (line->periodMonth == 0)
            add_figures(&tally->others, &figures);
        else
            add_to_day(tally, line->date, &figures);
        return;
    }
}

/* A run of the latest period, a run of one day's lines at a time: the
 * day is the cell's key, found by run_length as by line_in_run. */
void days_add_run(void* context, const WalkRun* run)
{
    DaysTally* tally = static_cast<DaysTally*>(context);
    if (!shown(tally))
        return;
    size_t i = 0;
    while (i < run->count) {
        LineText first = run->lines[i];
        LineDate date = read_line_date(first.bytes, first.length);
        if (line_period_month(date, tally->startDay) == 0) {
            Figures undated = run_figures(run->lines + i, 1);
            add_figures(&tally->others, &undated);
            i++;
            continue;
        }
        RunRule day{tally->startDay, tally->latestMonth, false, date.month, date.day, nullptr};
        size_t length = run_length(run->lines + i, run->count - i, &day);
        if (length == 0)
            length = 1;   /* of a shape the fast loop leaves to the plain one: the same day */
        Figures sums = run_figures(run->lines + i, length);
        add_to_day(tally, date, &sums);
        i += length;
    }
}

void days_open_period(void* context, const PeriodWalk* walk)
{
    DaysTally* tally = static_cast<DaysTally*>(context);
    let_go_of_held(tally);
    tally->latestMonth = walk->month;
}

void days_settle(void* context, GroupOutcome outcome)
{
    DaysTally* tally = static_cast<DaysTally*>(context);
    /* Before the first period: lines of none. */
    Figures* undated = outcome == GROUP_NO_PERIOD ? &tally->earlier : &tally->others;
    if (outcome == GROUP_DATED)
        add_to_day(tally, tally->waitingDate, &tally->waitingFirst);
    else
        add_figures(undated, &tally->waitingFirst);
    add_figures(undated, &tally->waitingRest);
    tally->waitingFirst = tally->waitingRest = Figures{};
}

}  // namespace

void days_start(DaysTally* tally, uint16_t startDay)
{
    *tally = DaysTally{};
    tally->startDay = startDay;
}

Tally days_tally(DaysTally* tally)
{
    return Tally{tally, days_add_line, days_add_run, days_open_period, days_settle, nullptr};
}

void days_finish(const DaysTally* tally, const AccountingPeriod* period, DaysView* view)
{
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
    bool ofThisPeriod = tally->latestMonth != 0 && tally->latestMonth == month;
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
