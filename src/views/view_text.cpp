/*
 * The views as text: code page 932 with the report's colours, at most 78
 * columns wide while the figures fit their columns.
 */
#include <cinttypes>
#include <cstring>

#include "cp932.h"
#include "output.h"
#include "report/report.h"
#include "report_texts.h"
#include "view_texts.h"
#include "views/bars.h"
#include "views/period_span.h"
#include "views/views.h"

namespace {

constexpr unsigned HISTORY_BAR_WIDTH = 10;
constexpr unsigned DAYS_BAR_WIDTH = 20;
constexpr unsigned NETS_BAR_WIDTH = 12;
constexpr unsigned BAR_WIDTH_MAX = 20;
constexpr int MARKED_GAP_MAX = 3;   /* longer runs of empty periods take one row */
constexpr int NAME_COLUMNS = 24;
constexpr size_t TEXT_FIELD_MAX = 96;   /* a date of the longest year, with its weekday */

struct Field {
    char text[TEXT_FIELD_MAX];
};

Field time_field(int64_t seconds)
{
    HmsTime time = split_seconds(seconds);
    Field field;
    snprintf(field.text, sizeof field.text, FORMAT_TIME, time.hours, time.minutes, time.seconds);
    return field;
}

struct Bar {
    char marks[BAR_WIDTH_MAX + 1];
};

Bar bar_of(int64_t value, int64_t largest, unsigned width)
{
    Bar bar;
    unsigned marks = bar_marks(value, largest, width);
    memset(bar.marks, VIEW_BAR_MARK, marks);
    bar.marks[marks] = '\0';
    return bar;
}

/* Said only when a bar has marks: with no fee above zero there are none. */
void print_scale(int64_t largest, unsigned width)
{
    if (largest <= 0)
        return;
    Bar full = bar_of(1, 1, width);
    write_format(FORMAT_BAR_SCALE, full.marks, width, largest);
}

/* "2026-11-01" or, with sep '/', "2026/11/01". */
Field date_field(CivilDate date, char separator)
{
    Field field;
    write_date(date, separator, field.text);
    return field;
}

/* ---- history ---- */

struct HistoryRow {
    int64_t yearsOn;
    int month;
    const Figures* figures;
    bool first;
    bool current;
};

/* "2026/11/01-11/30": a period's first day with its year, its last without. */
struct Span {
    char text[2 * TEXT_FIELD_MAX];
};

Span span_of(CivilDate first, CivilDate last)
{
    Span span;
    snprintf(span.text, sizeof span.text, "%s-%02d/%02d", date_field(first, '/').text, last.month, last.day);
    return span;
}

void print_history_row(const History* history, HistoryRow row, int64_t largest, const ChosenPeriod* chosen)
{
    const AccountingPeriod* period = history->period;
    int64_t year = year_of_walk(&history->walk, period, row.yearsOn);
    CivilDate first = period_first_day(year, row.month, period->startDay);
    CivilDate last = period_last_day(year, row.month, period->startDay);
    /* The current period's fee a day is the report's: over its days so far. */
    int days = days_through(first, row.current ? today_date(period) : last);
    double perDay = static_cast<double>(row.figures->fee) / days;
    Bar bar = bar_of(row.figures->fee, largest, HISTORY_BAR_WIDTH);
    bool isChosen = chosen != nullptr && chosen->month == row.month && chosen->year == year;
    const char* mark = row.current ? TEXT_MARK_CURRENT : isChosen ? TEXT_MARK_CHOSEN : TEXT_MARK_NONE;
    write_format(FORMAT_HISTORY_ROW, row.first ? TEXT_MARK_FIRST : TEXT_MARK_NONE, mark, span_of(first, last).text,
                 row.figures->accesses, row.figures->fee, time_field(row.figures->seconds).text, perDay, bar.marks);
    if (row.current)
        write_format(FORMAT_HISTORY_PROJECTION, static_cast<double>(projected_fee(period, row.figures->fee)));
    write_text("\n");
}

/* Which of the gap's periods after (yearsOn, month) is the chosen one, 1
 * to gap, or 0 when none is.  The chosen period's year ends passed are the
 * last line's less the years from it to the last line's period. */
uint64_t chosen_in_gap(const History* history, const ChosenPeriod* chosen, int64_t yearsOn, int month,
                       uint64_t gap)
{
    if (chosen == nullptr)
        return 0;
    const PeriodWalk* walk = &history->walk;
    int64_t lastYear = year_of_walk(walk, history->period, walk->yearsOn);
    int64_t chosenYearsOn = walk->yearsOn - (lastYear - chosen->year);
    int64_t offset = (chosenYearsOn - yearsOn) * MONTHS_IN_YEAR + chosen->month - month;
    return offset >= 1 && static_cast<uint64_t>(offset) <= gap ? static_cast<uint64_t>(offset) : 0;
}

/* The period steps after (yearsOn, month); steps is at most a gap
 * between two of history's periods, whose count of months fits 64 bits. */
void step_period(int64_t* yearsOn, int* month, uint64_t steps)
{
    uint64_t months = static_cast<uint64_t>(*month - 1) + steps;
    *yearsOn += static_cast<int64_t>(months / MONTHS_IN_YEAR);
    *month = static_cast<int>(months % MONTHS_IN_YEAR) + 1;
}

/* The empty periods after (yearsOn, month): zero rows, or one row that
 * says how many when there are more than a few; the chosen period among
 * them keeps a row of its own, marked, between the rest before and after. */
void print_gap(const History* history, int64_t yearsOn, int month, uint64_t gap, const ChosenPeriod* chosen)
{
    static const Figures NONE{};
    uint64_t at = chosen_in_gap(history, chosen, yearsOn, month, gap);
    if (gap > MARKED_GAP_MAX && at != 0) {
        print_gap(history, yearsOn, month, at - 1, chosen);
        step_period(&yearsOn, &month, at);
        print_history_row(history, HistoryRow{yearsOn, month, &NONE, false, false}, 0, chosen);
        print_gap(history, yearsOn, month, gap - at, chosen);
        return;
    }
    if (gap > MARKED_GAP_MAX) {
        write_format(FORMAT_HISTORY_GAP, gap);
        return;
    }
    for (uint64_t i = 0; i < gap; i++) {
        step_period(&yearsOn, &month, 1);
        print_history_row(history, HistoryRow{yearsOn, month, &NONE, false, false}, 0, chosen);
    }
}

}  // namespace

void print_history(const History* history, const UsageTotals* report, const ChosenPeriod* chosen)
{
    int64_t largest = 0;
    Figures total{};
    for (uint64_t i = 0; i < history->count; i++) {
        const Figures* figures = &history->periods[i].figures;
        largest = figures->fee > largest ? figures->fee : largest;
        add_figures(&total, figures);
    }
    write_text(TEXT_BOTTOM_BORDER);
    write_text(TEXT_HISTORY_TITLE);
    write_text(TEXT_SEPARATOR);
    write_text(TEXT_HISTORY_HEADING);
    bool hasCurrent = history_has_current(history);
    for (uint64_t i = 0; i < history->count; i++) {
        const HistoryPeriod* stored = &history->periods[i];
        if (i > 0) {
            const HistoryPeriod* before = &history->periods[i - 1];
            print_gap(history, before->yearsOn, before->month, empty_periods_between(before, stored), chosen);
        }
        bool current = hasCurrent && i + 1 == history->count;
        print_history_row(history, HistoryRow{stored->yearsOn, stored->month, &stored->figures, i == 0, current},
                          largest, chosen);
    }
    if (!hasCurrent) {
        HistoryPeriod current = history_current_period(history);
        if (history->count > 0) {
            const HistoryPeriod* last = &history->periods[history->count - 1];
            print_gap(history, last->yearsOn, last->month, empty_periods_between(last, &current), chosen);
        }
        print_history_row(history, HistoryRow{current.yearsOn, current.month, &current.figures, false, true},
                          largest, chosen);
    }
    write_text(TEXT_SEPARATOR);
    write_format(FORMAT_HISTORY_TOTAL, total.accesses, total.fee, time_field(total.seconds).text);
    write_text(TEXT_BOTTOM_BORDER);
    write_text(TEXT_HISTORY_MARKS);
    if (chosen != nullptr)
        write_text(TEXT_HISTORY_CHOSEN_MARK);
    print_scale(largest, HISTORY_BAR_WIDTH);
    Figures also{report->earlierAccesses, report->earlierFee, report->earlierSeconds};
    if (also.accesses > 0 && chosen == nullptr)   /* with --period the report counts its period alone */
        write_format(FORMAT_HISTORY_ALSO, also.accesses, also.fee);
}

/* ---- days ---- */

/* A view's title: of the current period, or of the chosen one by its dates. */
void print_view_title(const char* current, const char* chosenFormat, const ChosenPeriod* chosen)
{
    if (chosen != nullptr)
        write_format(chosenFormat, span_of(chosen->first, chosen->last).text);
    else
        write_text(current);
}

void print_days(const DaysView* view, const ChosenPeriod* chosen)
{
    static const char* const WEEKDAYS[DAYS_IN_WEEK] = TEXT_WEEKDAYS;
    /* The bars are the days': the other dates can outweigh them all. */
    int64_t largest = 0;
    Figures total = view->otherDates;
    for (int i = 0; i < view->dayCount; i++) {
        largest = view->days[i].fee > largest ? view->days[i].fee : largest;
        add_figures(&total, &view->days[i]);
    }
    write_text(TEXT_BOTTOM_BORDER);
    print_view_title(TEXT_DAYS_TITLE, FORMAT_DAYS_TITLE_CHOSEN, chosen);
    write_text(TEXT_SEPARATOR);
    write_text(TEXT_DAYS_HEADING);
    CivilDate day = view->first;
    for (int i = 0; i < view->dayCount; i++, day = next_day(day)) {
        char year[YEAR_TEXT_MAX];
        write_year(day.year, year);
        char date[TEXT_FIELD_MAX];
        snprintf(date, sizeof date, FORMAT_DAY_DATE, year, day.month, day.day, WEEKDAYS[weekday(day)]);
        const Figures* f = &view->days[i];
        write_format(FORMAT_DAY_ROW, i == view->todayIndex ? TEXT_MARK_TODAY : TEXT_MARK_DAY, date, f->accesses,
                     f->fee, time_field(f->seconds).text, bar_of(f->fee, largest, DAYS_BAR_WIDTH).marks);
    }
    const Figures* other = &view->otherDates;
    write_format(FORMAT_OTHER_DATES_ROW, other->accesses, other->fee, time_field(other->seconds).text);
    write_text(TEXT_SEPARATOR);
    write_format(FORMAT_DAYS_TOTAL, total.accesses, total.fee, time_field(total.seconds).text);
    write_text(TEXT_BOTTOM_BORDER);
    print_scale(largest, DAYS_BAR_WIDTH);
}

/* ---- nets ---- */

namespace {

/* The name in its column: shown as a log's text is (copy_shown_text), cut
 * at a character boundary and marked when it is too wide, padded to the
 * column.  A character of two bytes takes two columns, any other byte one. */
Field name_field(const NetRow* row)
{
    Field field;
    if (row->length == 0) {
        snprintf(field.text, sizeof field.text, "%-*s", NAME_COLUMNS, TEXT_NAME_MISSING);   /* double-byte: a column a byte */
        return field;
    }
    int width = 0;
    for (size_t i = 0; i < row->length; i += cp932_character_bytes(row->name + i, row->length - i))
        width += static_cast<int>(cp932_character_bytes(row->name + i, row->length - i));
    bool cut = width > NAME_COLUMNS;
    int room = cut ? NAME_COLUMNS - 1 : NAME_COLUMNS;
    size_t used = 0;
    while (used < row->length) {
        size_t bytes = cp932_character_bytes(row->name + used, row->length - used);
        if (static_cast<int>(used + bytes) > room)
            break;
        used += bytes;
    }
    copy_shown_text(row->name, used, field.text);
    int columns = static_cast<int>(used);   /* a column a byte, as above */
    if (cut) {
        field.text[used++] = TEXT_NAME_CUT;
        columns++;
    }
    for (; columns < NAME_COLUMNS; columns++)
        field.text[used++] = ' ';
    field.text[used] = '\0';
    return field;
}

Field share_field(const NetRow* row)
{
    Field field;
    if (row->hasShare)
        snprintf(field.text, sizeof field.text, FORMAT_SHARE, row->shareTenths / 10, row->shareTenths % 10);
    else
        snprintf(field.text, sizeof field.text, "%s", TEXT_NO_SHARE);
    return field;
}

}  // namespace

void print_nets(const NetRow* rows, uint64_t count, const Figures* total, const RunOptions* options,
                const UsageTotals* report, const ChosenPeriod* chosen)
{
    int64_t largest = 0;
    for (uint64_t i = 0; i < count; i++)
        largest = rows[i].figures.fee > largest ? rows[i].figures.fee : largest;
    write_text(TEXT_BOTTOM_BORDER);
    print_view_title(TEXT_NETS_TITLE, FORMAT_NETS_TITLE_CHOSEN, chosen);
    write_text(TEXT_SEPARATOR);
    write_text(TEXT_NETS_HEADING);
    for (uint64_t i = 0; i < count; i++) {
        const NetRow* row = &rows[i];
        write_text(row->chosen ? TEXT_MARK_NET : TEXT_MARK_NO_NET);
        write_format(FORMAT_NET_ROW, name_field(row).text, row->figures.accesses, row->figures.fee,
                     time_field(row->figures.seconds).text, share_field(row).text,
                     bar_of(row->figures.fee, largest, NETS_BAR_WIDTH).marks);
    }
    write_text(TEXT_SEPARATOR);
    /* The shares, when shown, add up to the whole. */
    NetRow whole{};
    whole.hasShare = count > 0 && rows[0].hasShare;
    whole.shareTenths = SHARE_UNITS;
    write_format(FORMAT_NETS_TOTAL, total->accesses, total->fee, time_field(total->seconds).text,
                 share_field(&whole).text);
    write_text(TEXT_BOTTOM_BORDER);
    /* The chosen net's sum is the report's net block itself, counted line by
     * line with the report's rule, so the two agree also where a name given
     * with a closing space tells lines of one row apart. */
    if (options->showNet)
        write_format(FORMAT_NETS_CHOSEN, options->netName, report->netAccessCount, report->netFee,
                     time_field(report->netSeconds).text);
    print_scale(largest, NETS_BAR_WIDTH);
}
