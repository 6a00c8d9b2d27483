/*
 * The days view's figures, a line at a time, then the rows.
 */
#include "views/days.h"

#include "views/period_span.h"

namespace {

int month_after(int month)
{
    return month == MONTHS_IN_YEAR ? 1 : month + 1;
}

/* Folds the held lines into the other dates. */
void let_go_of_held(DaysTally* tally)
{
    add_figures(&tally->others, &tally->heldTotal);
    tally->heldTotal = Figures{};
    // A new number makes every held cell stale at once, with no clearing of the arrays;
    // days_add_run zeroes a cell when it is next used.
    tally->periodNumber++;   /* one a line at most: cannot reach its end */
}

/* The date that a held cell names in the period keyed by month of year,
 * or false. */
bool cell_date(int64_t year, int month, int side, int day, CivilDate* date)
{
    // month is the one the period starts in, so a period keyed by December 2023 has its next-month
    // cells in January 2024.
    if (side == NEXT_MONTH_SIDE) {
        if (month == MONTHS_IN_YEAR)
            year = year_step(year, 1);
        month = month_after(month);
    }
    if (!is_real_date(year, month, day))
        return false;
    *date = CivilDate{year, month, day};
    return true;
}

}  // namespace

CivilDate today_date(const AccountingPeriod* period)
{
    return CivilDate{period->todayYear, period->todayMonth, period->todayDay};
}

void days_start(DaysTally* tally, uint16_t startDay)
{
    *tally = DaysTally{};
    tally->walk = period_walk_start(startDay);
}

void days_add_line(DaysTally* tally, LineText text)
{
    days_add_read_line(tally, read_line_date(text.bytes, text.length),
                       LineFigures{parse_fee(text), parse_duration(text)});
}

void days_add_read_line(DaysTally* tally, LineDate date, LineFigures line)
{
    // The walk steps before the line is added, so that a new period first lets go of the old one's
    // cells and this line is held under the new number.
    WalkStep step = period_walk_add(&tally->walk, date);
    if (step == WALK_NEW_PERIOD)
        let_go_of_held(tally);
    bool undated = line_period_month(date, tally->walk.startDay) == 0;
    // A line can lack a usable date though the walk places it in a period. The day is also an
    // index into held, so a larger one must not reach days_add_run.
    if (step == WALK_NO_PERIOD || undated || date.day > DAY_FIELD_MAX) {
        add_read_figures(&tally->others, line);
        return;
    }
    Figures lineFigures{};
    add_read_figures(&lineFigures, line);
    days_add_run(tally, date, &lineFigures);
}

// Fills rule even when the answer is false. The rule names one month and day, so a run's figures
// all belong in a single cell.
bool days_takes_run(const DaysTally* tally, LineDate date, RunRule* rule)
{
    *rule = RunRule{tally->walk.startDay, tally->walk.month, false, date.month, date.day, nullptr};
    return tally->walk.month != 0 && date.day <= DAY_FIELD_MAX && line_in_run(date, rule);
}

// Expects a date of the walk's present period with a day up to DAY_FIELD_MAX; it does not step the
// walk.
void days_add_run(DaysTally* tally, LineDate date, const Figures* run)
{
    int side = date.month == tally->walk.month ? START_MONTH_SIDE : NEXT_MONTH_SIDE;
    Figures* cell = &tally->held[side][date.day];
    if (tally->heldPeriod[side][date.day] != tally->periodNumber) {
        *cell = Figures{};
        tally->heldPeriod[side][date.day] = tally->periodNumber;
    }
    add_figures(cell, run);
    // heldTotal stays the sum of the cells in use, which lets a whole period be folded away
    // without visiting them.
    add_figures(&tally->heldTotal, run);
}

void days_finish(const DaysTally* tally, const AccountingPeriod* period, DaysView* view)
{
    int64_t year = current_period_year(period);
    days_finish_period(tally, year, period->startMonth,
                       period_first_day(year, period->startMonth, period->startDay), today_date(period), true, view);
}

void days_finish_period(const DaysTally* tally, int64_t year, int month, CivilDate first, CivilDate last,
                        bool endsToday, DaysView* view)
{
    *view = DaysView{};
    view->first = first;
    CivilDate day = view->first;
    // Both ends count: from the 21st to the 25th of a month gives 5 rows, and a last day before
    // the first gives none.
    while (view->dayCount < PERIOD_DAYS_MAX && compare_dates(day, last) <= 0) {
        view->dayCount++;
        day = next_day(day);
    }
    view->todayIndex = endsToday ? view->dayCount - 1 : -1;
    view->otherDates = tally->others;
    // The held lines are of another period than the one shown, or there are none, so their total
    // goes to the other dates in one step.
    if (tally->walk.month == 0 || tally->walk.month != month) {
        add_figures(&view->otherDates, &tally->heldTotal);
        return;
    }
    for (int side = 0; side < MONTH_SIDES; side++) {
        for (int d = 1; d <= DAY_FIELD_MAX; d++) {
            if (tally->heldPeriod[side][d] != tally->periodNumber)
                continue;
            const Figures* cell = &tally->held[side][d];
            CivilDate date;
            // Stays -1 for a day its month lacks, such as 30 February, and for a date outside the
            // rows; those figures go to otherDates, so no held line is lost.
            int index = -1;
            if (cell_date(year, month, side, d, &date)) {
                CivilDate at = view->first;
                for (int i = 0; i < view->dayCount; i++, at = next_day(at)) {
                    if (compare_dates(at, date) == 0)
                        index = i;
                }
            }
            add_figures(index >= 0 ? &view->days[index] : &view->otherDates, cell);
        }
    }
}
