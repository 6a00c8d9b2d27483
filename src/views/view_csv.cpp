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

/* The header of --nets-by-period's table: the period's start, then the
 * nets' names. */
void write_nets_by_period_header(const NetsByPeriod* nets)
{
    const char START[] = "start";
    write_csv_text(START, sizeof START - 1);
    for (uint64_t i = 0; i < nets->shownCount; i++) {
        const NetRow* row = &nets->nets[nets->order[i]].row;
        write_csv_separator();
        write_csv_text(row->name, row->length);
    }
    write_csv_line_end();
}

/* A period's row: its start, then each net's fee there, 0 where it has
 * no line: the tally's room for a fee a net set from the period's cells,
 * and cleared after. */
void write_nets_by_period_row(const HistoryRow* row, bool first, void* context)
{
    const NetsByPeriod* nets = static_cast<const NetsByPeriod*>(context);
    if (first)
        write_nets_by_period_header(nets);
    uint64_t at, end;
    period_cells(nets, row->stored, &at, &end);
    for (uint64_t i = at; i < end; i++)
        nets->fees[nets->cells[i].net] = nets->cells[i].figures.fee;
    MemberValue start = date_value(row->start);
    write_csv_value(&start);
    for (uint64_t i = 0; i < nets->shownCount; i++) {
        MemberValue fee = integer_value(nets->fees[nets->order[i]]);
        write_csv_separator();
        write_csv_value(&fee);
    }
    write_csv_line_end();
    for (uint64_t i = at; i < end; i++)
        nets->fees[nets->cells[i].net] = 0;
}

}  // namespace

void print_nets_by_period_csv(const History* history, const NetsByPeriod* nets, const ChosenPeriod* chosen)
{
    each_history_row(history, chosen, write_nets_by_period_row, const_cast<NetsByPeriod*>(nets));
}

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
