/*
 * The views as CSV tables: a header, then a row a period, a day (the
 * other dates last) or a net, each with the members of its element in the
 * JSON object.  Rows are written as they are made, as the JSON's are.
 */
#include "report/csv.h"
#include "views/view_rows.h"
#include "views/views.h"

namespace {

void write_history_row(const HistoryRow* row, bool first, void*)
{
    if (first)
        write_csv_header(&HISTORY_ROW, row);
    write_csv_row(&HISTORY_ROW, row);
}

}  // namespace

void print_history_csv(const History* history, const ChosenPeriod* chosen)
{
    each_history_row(history, chosen, write_history_row, nullptr);
}

void print_days_csv(const DaysView* view)
{
    DayRow other = other_dates_row(view);
    write_csv_header(&DAY_ROW, &other);
    CalendarDay day = view->first;
    for (int i = 0; i < view->dayCount; i++, day = next_day(day)) {
        DayRow row = day_row(view, i, day);
        write_csv_row(&DAY_ROW, &row);
    }
    write_csv_row(&DAY_ROW, &other);
}

void print_nets_csv(const NetRow* rows, uint64_t count)
{
    NetRow none{};   /* the header is the same for every row, and for no row */
    write_csv_header(&NET_ROW, &none);
    for (uint64_t i = 0; i < count; i++)
        write_csv_row(&NET_ROW, &rows[i]);
}
