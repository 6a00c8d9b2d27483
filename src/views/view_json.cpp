/*
 * The views' members of the JSON object, with the figures of the text.
 * The arrays can be long (a period for each that holds a line, a row for
 * each net), so each element is written as it is made.  Each element's
 * members are those of its row kind, which --csv's tables share.
 */
#include <functional>

#include "report/json_text.h"
#include "report/report.h"
#include "period_log/calendar/period_span.h"
#include "views/view_rows.h"
#include "views/views.h"

namespace {

template <typename Row>
const Row* row_of(const void* row)
{
    return static_cast<const Row*>(row);
}

template <typename Row>
MemberValue figures_of(const void* row)
{
    return figures_value(row_of<Row>(row)->figures);
}

const Member HISTORY_MEMBERS[] = {
    {"start", [](const void* row) { return date_value(row_of<HistoryRow>(row)->start); }, nullptr, false},
    {"end", [](const void* row) { return date_value(row_of<HistoryRow>(row)->end); }, nullptr, false},
    {"", figures_of<HistoryRow>, nullptr, false, true},
    {"current", [](const void* row) { return bool_value(row_of<HistoryRow>(row)->current); }, nullptr, false},
    {"projectedFee",
     [](const void* row) {
         const HistoryRow* period = row_of<HistoryRow>(row);
         return period->current ? float_value(period->projectedFee) : missing_value();
     },
     nullptr, false},
    {"chosen", [](const void* row) { return bool_value(row_of<HistoryRow>(row)->isChosen); },
     [](const void* row) { return row_of<HistoryRow>(row)->chosen != nullptr; }, false},
};

const Member DAY_MEMBERS[] = {
    {"date",
     [](const void* row) {
         const DayRow* day = row_of<DayRow>(row);
         return day->dated ? date_value(day->date) : missing_value();
     },
     nullptr, false},
    {"", figures_of<DayRow>, nullptr, false, true},
};

const Member FIGURES_MEMBERS[] = {
    {"", figures_of<FiguresRow>, nullptr, false, true},
};

/* A share of null where the text shows "-". */
const Member NET_MEMBERS[] = {
    {"name",
     [](const void* row) {
         const NetRow* net = row_of<NetRow>(row);
         return text_value(net->name, net->length);
     },
     nullptr, false},
    {"", figures_of<NetRow>, nullptr, false, true},
    {"share",
     [](const void* row) {
         const NetRow* net = row_of<NetRow>(row);
         return net->hasShare ? tenths_value(net->shareTenths) : null_value();
     },
     nullptr, false},
};

template <size_t COUNT>
constexpr RowKind row_kind(const Member (&members)[COUNT])
{
    return RowKind{members, COUNT};
}

HistoryRow history_row(const History* history, const HistoryPeriod* stored, bool current,
                       const ChosenPeriod* chosen)
{
    const AccountingPeriod* period = history->period;
    int64_t year = year_of_walk(&history->walk, period, stored->yearsOn);
    HistoryRow row{};
    row.start = period_first_day(year, stored->month, period->startDay);
    row.end = period_last_day(year, stored->month, period->startDay);
    row.figures = stored->figures;
    row.current = current;
    if (current)
        row.projectedFee = projected_fee(period, stored->figures.fee);
    row.chosen = chosen;
    row.isChosen = chosen != nullptr && chosen->year == year && chosen->month == stored->month;
    row.period = *stored;
    std::less<const HistoryPeriod*> before;   /* the current or the chosen period may be a copy of none */
    bool inStore = history->count > 0 && !before(stored, history->periods) &&
                   before(stored, history->periods + history->count);
    row.stored = inStore ? static_cast<uint64_t>(stored - history->periods) : history->count;
    return row;
}

/* A period, and with --nets-by-period (context: its tally) the nets of
 * that period as the nets view's array has them. */
void write_history_element(const HistoryRow* row, bool first, void* context)
{
    const NetsByPeriod* nets = static_cast<const NetsByPeriod*>(context);
    if (nets == nullptr) {
        json_write_object(first ? "" : ", ", &HISTORY_ROW, row, "");
        return;
    }
    char piece[JSON_ELEMENT_MAX];
    JsonText text{piece, sizeof piece, 0};
    json_put_literal(&text, first ? "{" : ", {");
    json_put_members(&text, &HISTORY_ROW, row);
    json_put_literal(&text, ", \"nets\": [");
    json_write(&text);
    uint64_t at, end;
    period_cells(nets, row->stored, &at, &end);
    for (uint64_t i = at; i < end; i++) {
        NetRow net = cell_row(nets, &nets->cells[i]);
        json_write_object(i == at ? "" : ", ", &NET_ROW, &net, "");
    }
    json_write_literal("]}");
}

/* The periods handed on, in order, with the chosen one among them where
 * it holds no line: it is handed on, with zeros, before the first period
 * after it. */
struct PeriodsWalked {
    const History* history;
    const ChosenPeriod* chosen;
    HistoryPeriod chosenPeriod;
    bool chosenPending;   /* the chosen period is yet to be met */
    uint64_t count;
    EachHistoryRow each;
    void* context;
};

void hand_on(PeriodsWalked* walked, const HistoryPeriod* stored, bool current)
{
    HistoryRow row = history_row(walked->history, stored, current, walked->chosen);
    walked->each(&row, walked->count++ == 0, walked->context);
}

void walk_period(PeriodsWalked* walked, const HistoryPeriod* stored, bool current)
{
    if (walked->chosenPending) {
        int64_t from = periods_from(stored, &walked->chosenPeriod);
        if (from < 0)
            hand_on(walked, &walked->chosenPeriod, false);
        walked->chosenPending = from > 0;
    }
    hand_on(walked, stored, current);
}

}  // namespace

const RowKind HISTORY_ROW = row_kind(HISTORY_MEMBERS);
const RowKind DAY_ROW = row_kind(DAY_MEMBERS);
const RowKind FIGURES_ROW = row_kind(FIGURES_MEMBERS);
const RowKind NET_ROW = row_kind(NET_MEMBERS);

void each_history_row(const History* history, const ChosenPeriod* chosen, EachHistoryRow each, void* context)
{
    PeriodsWalked walked{history, chosen, HistoryPeriod{}, chosen != nullptr, 0, each, context};
    if (chosen != nullptr)
        walked.chosenPeriod = history_chosen_period(history, chosen);
    bool hasCurrent = history_has_current(history);
    for (uint64_t i = 0; i < history->count; i++)
        walk_period(&walked, &history->periods[i], hasCurrent && i + 1 == history->count);
    if (!hasCurrent) {
        HistoryPeriod current = history_current_period(history);
        walk_period(&walked, &current, true);
    }
}

DayRow day_row(const DaysView* view, int i, CalendarDay date)
{
    return DayRow{view->days[i], true, date};
}

DayRow other_dates_row(const DaysView* view)
{
    return DayRow{view->otherDates, false, CalendarDay{}};
}

void print_history_json(const History* history, const UsageTotals* report, const ChosenPeriod* chosen,
                        const NetsByPeriod* nets)
{
    json_write_literal(", \"history\": {\"periods\": [");
    each_history_row(history, chosen, write_history_element, const_cast<NetsByPeriod*>(nets));
    /* With --period the report counts the chosen period's lines alone;
     * without --every-year the current period's, and also counts none. */
    if (chosen == nullptr) {
        FiguresRow also{};
        if (report->countsEarlier)
            also.figures = Figures{report->earlierAccesses, report->earlierFee, report->earlierSeconds};
        json_write_object("], \"reportAlsoCounts\": ", &FIGURES_ROW, &also, "}");
    } else {
        json_write_literal("]}");
    }
}

void print_days_json(const DaysView* view)
{
    json_write_literal(", \"days\": {\"dates\": [");
    CalendarDay day = view->first;
    for (int i = 0; i < view->dayCount; i++, day = next_day(day)) {
        DayRow row = day_row(view, i, day);
        json_write_object(i == 0 ? "" : ", ", &DAY_ROW, &row, "");
    }
    DayRow other = other_dates_row(view);
    json_write_object("], \"otherDates\": ", &DAY_ROW, &other, "}");
}

void print_nets_json(const NetRow* rows, uint64_t count)
{
    json_write_literal(", \"nets\": [");
    for (uint64_t i = 0; i < count; i++)
        json_write_object(i == 0 ? "" : ", ", &NET_ROW, &rows[i], "");
    json_write_literal("]");
}
