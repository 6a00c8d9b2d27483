/*
 * The views' members of the JSON object, with the figures of the text.
 * The arrays can be long (a period for each that holds a line, a row for
 * each net), so each element is written as it is made.
 */
#include <cinttypes>
#include <cstdarg>
#include <cstdio>

#include "platform.h"
#include "report/report.h"
#include "period_log/period_span.h"
#include "views/views.h"

namespace {

constexpr size_t ELEMENT_MAX = 512 + JSON_STRING_MAX;   /* every key and figure of one element */

struct JsonPiece {
    char bytes[ELEMENT_MAX];
    size_t used;
};

__attribute__((format(printf, 2, 3))) void add(JsonPiece* piece, const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    int length = vsnprintf(piece->bytes + piece->used, sizeof piece->bytes - piece->used, format, arguments);
    va_end(arguments);
    if (length > 0)
        piece->used += static_cast<size_t>(length) < sizeof piece->bytes - piece->used
                           ? static_cast<size_t>(length)
                           : sizeof piece->bytes - piece->used - 1;
}

void add_date(JsonPiece* piece, const char* lead, CalendarDay date)
{
    char text[DATE_TEXT_MAX];
    write_date(date, '-', text);
    add(piece, "%s\"%s\"", lead, text);
}

void add_figures_of(JsonPiece* piece, const char* lead, const Figures* figures)
{
    add(piece, "%s\"accesses\": %" PRIu64 ", \"fee\": %" PRId64 ", \"seconds\": %" PRId64, lead,
        figures->accesses, figures->fee, figures->seconds);
}

void write_piece(JsonPiece* piece)
{
    platform_write_utf8(piece->bytes, piece->used);
    piece->used = 0;
}

void write_period(const History* history, const HistoryPeriod* stored, bool current, bool first,
                  const ChosenPeriod* chosen)
{
    const AccountingPeriod* period = history->period;
    int64_t year = year_of_walk(&history->rule.walk, period, stored->yearsOn);
    JsonPiece piece{};
    add_date(&piece, first ? "{\"start\": " : ", {\"start\": ", period_first_day(year, stored->month, period->startDay));
    add_date(&piece, ", \"end\": ", period_last_day(year, stored->month, period->startDay));
    add_figures_of(&piece, ", ", &stored->figures);
    add(&piece, ", \"current\": %s", current ? "true" : "false");
    if (current) {
        char projection[JSON_REAL_MAX];
        size_t length = json_real(projected_fee(period, stored->figures.fee), projection);
        add(&piece, ", \"projectedFee\": %.*s", static_cast<int>(length), projection);
    }
    if (chosen != nullptr)
        add(&piece, ", \"chosen\": %s", chosen->year == year && chosen->month == stored->month ? "true" : "false");
    add(&piece, "}");
    write_piece(&piece);
}

/* The periods written, in order, with the chosen one among them where it
 * holds no line: it is written, with zeros, before the first period after
 * it. */
struct PeriodsWritten {
    const History* history;
    const ChosenPeriod* chosen;
    HistoryPeriod chosenPeriod;
    bool chosenPending;   /* the chosen period is yet to be met */
    uint64_t count;
};

void write_next_period(PeriodsWritten* written, const HistoryPeriod* stored, bool current)
{
    if (written->chosenPending) {
        int64_t from = periods_from(stored, &written->chosenPeriod);
        if (from < 0)
            write_period(written->history, &written->chosenPeriod, false, written->count++ == 0, written->chosen);
        written->chosenPending = from > 0;
    }
    write_period(written->history, stored, current, written->count++ == 0, written->chosen);
}

}  // namespace

void print_history_json(const History* history, const UsageTotals* report, const ChosenPeriod* chosen)
{
    const char lead[] = ", \"history\": {\"periods\": [";
    platform_write_utf8(lead, sizeof lead - 1);
    PeriodsWritten written{history, chosen, HistoryPeriod{}, chosen != nullptr, 0};
    if (chosen != nullptr)
        written.chosenPeriod = history_chosen_period(history, chosen);
    bool hasCurrent = history_has_current(history);
    for (uint64_t i = 0; i < history->count; i++)
        write_next_period(&written, &history->periods[i], hasCurrent && i + 1 == history->count);
    if (!hasCurrent) {
        HistoryPeriod current = history_current_period(history);
        write_next_period(&written, &current, true);
    }
    JsonPiece piece{};
    /* With --period the report counts the chosen period's lines alone;
     * without --every-year the current period's, and also counts none. */
    if (chosen == nullptr) {
        Figures also{};
        if (report->countsEarlier)
            also = Figures{report->earlierAccesses, report->earlierFee, report->earlierSeconds};
        add_figures_of(&piece, "], \"reportAlsoCounts\": {", &also);
        add(&piece, "}}");
    } else {
        add(&piece, "]}");
    }
    write_piece(&piece);
}

void print_days_json(const DaysView* view)
{
    const char lead[] = ", \"days\": {\"dates\": [";
    platform_write_utf8(lead, sizeof lead - 1);
    CalendarDay day = view->first;
    for (int i = 0; i < view->dayCount; i++, day = next_day(day)) {
        JsonPiece piece{};
        add_date(&piece, i == 0 ? "{\"date\": " : ", {\"date\": ", day);
        add_figures_of(&piece, ", ", &view->days[i]);
        add(&piece, "}");
        write_piece(&piece);
    }
    JsonPiece piece{};
    add_figures_of(&piece, "], \"otherDates\": {", &view->otherDates);
    add(&piece, "}}");
    write_piece(&piece);
}

void print_nets_json(const NetRow* rows, uint64_t count)
{
    const char lead[] = ", \"nets\": [";
    platform_write_utf8(lead, sizeof lead - 1);
    for (uint64_t i = 0; i < count; i++) {
        const NetRow* row = &rows[i];
        JsonPiece piece{};
        add(&piece, i == 0 ? "{\"name\": " : ", {\"name\": ");
        piece.used += json_string(row->name, row->length, piece.bytes + piece.used);
        add_figures_of(&piece, ", ", &row->figures);
        if (row->hasShare)
            add(&piece, ", \"share\": %d.%d}", row->shareTenths / 10, row->shareTenths % 10);
        else
            add(&piece, ", \"share\": null}");
        write_piece(&piece);
    }
    const char end[] = "]";
    platform_write_utf8(end, sizeof end - 1);
}
