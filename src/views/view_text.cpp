/*
 * The views as text: code page 932 with the report's colours, every line
 * at most 78 columns wide whatever its figures.
 */
#include <algorithm>
#include <cinttypes>
#include <cstdarg>
#include <cstring>

#include "cp932.h"
#include "output.h"
#include "report/report.h"
#include "report_texts.h"
#include "view_texts.h"
#include "views/bars.h"
#include "views/screen_columns.h"
#include "period_log/calendar/period_span.h"
#include "views/view_rows.h"
#include "views/views.h"

int screen_columns(const char* text)
{
    int columns = 0;
    for (const char* at = text; *at != '\0'; at++) {
        if (*at != '\x1b') {
            columns++;
            continue;
        }
        at++;   /* "[", then parameters up to the final byte */
        while (at[0] != '\0' && at[1] != '\0' && !(at[1] >= '@' && at[1] <= '~'))
            at++;
        if (at[0] != '\0')
            at++;
    }
    return columns;
}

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

__attribute__((format(printf, 1, 2))) Field field_of(const char* format, ...)
{
    Field field;
    va_list arguments;
    va_start(arguments, format);
    vsnprintf(field.text, sizeof field.text, format, arguments);
    va_end(arguments);
    return field;
}

Field time_field(int64_t seconds)
{
    HmsTime time = split_seconds(seconds);
    Field field;
    snprintf(field.text, sizeof field.text, FORMAT_TIME, time.hours, time.minutes, time.seconds);
    return field;
}

/* ---- rows, a cell at a time ---- */

constexpr int NOTE_INDENT = 4;   /* where a note's or a sum's next line begins */

/* Columns of text without the spaces it ends with. */
int columns_without_trailing_spaces(const char* text)
{
    size_t length = strlen(text);
    size_t spaces = 0;
    while (spaces < length && text[length - 1 - spaces] == ' ')
        spaces++;
    return screen_columns(text) - static_cast<int>(spaces);
}

/* One cell of a row.  A figure stands right-aligned, its column ending at
 * `at`, the spaces before it inside its colour; text stands from `at`,
 * padded to `width` inside its colour, the spaces before it outside.  It
 * keeps `gap` spaces at least after the text before it, and moves right
 * when that needs it. */
struct Cell {
    const char* colour;   /* "" for none */
    const char* text;
    int at;
    bool right;
    int width;            /* text only: its least columns */
    int gap;
};

struct RowFlow {
    int cursor;    /* columns written on the line */
    int textEnd;   /* the end of the last cell's text, without its padding */
    int indent;    /* where the row's next line begins, when it takes one */
};

void write_spaces(int count)
{
    static const char SPACES[] = "                                                                                ";
    for (; count > 0; count -= static_cast<int>(sizeof SPACES - 1))
        platform_write(SPACES, std::min(static_cast<size_t>(count), sizeof SPACES - 1));
}

/* The cell where it stands, or, when it would pass the line's end after
 * other cells, at the indent of a line of its own. */
void put_cell(RowFlow* row, Cell cell)
{
    int columns = screen_columns(cell.text);
    int width = cell.right ? columns : std::max(columns, cell.width);
    int natural = cell.right ? cell.at - columns : cell.at;
    int start = std::max({natural, row->textEnd + cell.gap, row->cursor});
    if (start + width > LINE_COLUMNS_MAX && row->textEnd > row->indent) {
        write_text("\n");
        start = std::max(natural, row->indent);
        if (start + width > LINE_COLUMNS_MAX)
            start = row->indent;
        row->cursor = 0;
    }
    bool coloured = cell.colour[0] != '\0';
    if (!cell.right)
        write_spaces(start - row->cursor);
    write_text(cell.colour);
    if (cell.right)
        write_spaces(start - row->cursor);
    write_text(cell.text);
    if (!cell.right)
        write_spaces(width - columns);
    if (coloured)
        write_text(COLOUR_RESET);
    row->textEnd = start + (cell.right ? columns : columns_without_trailing_spaces(cell.text));
    row->cursor = start + width;
}

/* Cells that follow one another as running text, as a note's. */
Cell text_cell(const char* colour, const char* text)
{
    return Cell{colour, text, 0, false, 0, 0};
}

void end_row()
{
    write_text("\n");
}

/* Where a table's accesses, fee and time columns end. */
struct FigureColumns {
    int accessesEnd;
    int feeEnd;
    int timeEnd;
};

void put_figures(RowFlow* row, const Figures* figures, FigureColumns columns)
{
    put_cell(row, Cell{COLOUR_ACCESSES, field_of(FORMAT_COUNT, figures->accesses).text, columns.accessesEnd, true, 0, 1});
    put_cell(row, Cell{COLOUR_FEE, field_of(FORMAT_YEN, figures->fee).text, columns.feeEnd, true, 0, 1});
    put_cell(row, Cell{COLOUR_TIME, time_field(figures->seconds).text, columns.timeEnd, true, 0, 1});
}

/* A row of a label and the three figures. */
void print_total_row(const char* label, const Figures* figures, int figuresAt, FigureColumns columns)
{
    RowFlow flow{0, 0, figuresAt};
    put_cell(&flow, text_cell("", label));
    put_figures(&flow, figures, columns);
    end_row();
}

/* The columns of each table, as its heading lays them out. */
constexpr int HISTORY_SPAN_AT = 4;
constexpr int HISTORY_SPAN_WIDTH = 17;
constexpr int HISTORY_FIGURES_AT = HISTORY_SPAN_AT + HISTORY_SPAN_WIDTH;
constexpr FigureColumns HISTORY_COLUMNS{HISTORY_FIGURES_AT + 6, HISTORY_FIGURES_AT + 15, HISTORY_FIGURES_AT + 25};
constexpr int HISTORY_PER_DAY_END = HISTORY_COLUMNS.timeEnd + 7;
constexpr int HISTORY_BAR_AT = HISTORY_PER_DAY_END + 1;
constexpr int HISTORY_PROJECTION_AT = HISTORY_BAR_AT + static_cast<int>(HISTORY_BAR_WIDTH) + 1;

constexpr int DAYS_DATE_AT = 4;
constexpr int DAYS_DATE_WIDTH = 16;
constexpr int DAYS_FIGURES_AT = DAYS_DATE_AT + DAYS_DATE_WIDTH;
constexpr FigureColumns DAYS_COLUMNS{DAYS_FIGURES_AT + 6, DAYS_FIGURES_AT + 15, DAYS_FIGURES_AT + 25};
constexpr int DAYS_BAR_AT = DAYS_COLUMNS.timeEnd + 1;

constexpr int NETS_NAME_AT = 2;
constexpr int NETS_FIGURES_AT = NETS_NAME_AT + NAME_COLUMNS;
constexpr FigureColumns NETS_COLUMNS{NETS_FIGURES_AT + 7, NETS_FIGURES_AT + 17, NETS_FIGURES_AT + 29};
constexpr int NETS_SHARE_END = NETS_COLUMNS.timeEnd + 7;
constexpr int NETS_BAR_AT = NETS_SHARE_END + 1;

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
Field date_field(CalendarDay date, char separator)
{
    Field field;
    write_date(date, separator, field.text);
    return field;
}

/* ---- history ---- */

struct HistoryTextRow {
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

Span span_of(CalendarDay first, CalendarDay last)
{
    Span span;
    snprintf(span.text, sizeof span.text, "%s-%02d/%02d", date_field(first, '/').text, last.month, last.day);
    return span;
}

void print_history_row(const History* history, HistoryTextRow row, int64_t largest, const ChosenPeriod* chosen)
{
    const AccountingPeriod* period = history->period;
    int64_t year = year_of_walk(&history->walk, period, row.yearsOn);
    CalendarDay first = period_first_day(year, row.month, period->startDay);
    CalendarDay last = period_last_day(year, row.month, period->startDay);
    /* The current period's fee a day is the report's: over its days so far. */
    int days = days_through(first, row.current ? today_date(period) : last);
    double perDay = static_cast<double>(row.figures->fee) / days;
    Bar bar = bar_of(row.figures->fee, largest, HISTORY_BAR_WIDTH);
    bool isChosen = chosen != nullptr && chosen->month == row.month && chosen->year == year;
    const char* mark = row.current ? TEXT_MARK_CURRENT : isChosen ? TEXT_MARK_CHOSEN : TEXT_MARK_NONE;
    char marks[sizeof TEXT_MARK_FIRST + sizeof TEXT_MARK_CURRENT];
    snprintf(marks, sizeof marks, "%s%s", row.first ? TEXT_MARK_FIRST : TEXT_MARK_NONE, mark);
    RowFlow flow{0, 0, HISTORY_FIGURES_AT};
    put_cell(&flow, Cell{COLOUR_MARK, marks, 0, false, 0, 0});
    put_cell(&flow, Cell{"", span_of(first, last).text, HISTORY_SPAN_AT, false, HISTORY_SPAN_WIDTH, 0});
    put_figures(&flow, row.figures, HISTORY_COLUMNS);
    put_cell(&flow, Cell{"", field_of(FORMAT_PER_DAY, perDay).text, HISTORY_PER_DAY_END, true, 0, 1});
    put_cell(&flow, Cell{COLOUR_BAR, bar.marks, HISTORY_BAR_AT, false, static_cast<int>(HISTORY_BAR_WIDTH), 1});
    if (row.current) {
        Field projection = field_of(FORMAT_HISTORY_PROJECTION,
                                    static_cast<double>(projected_fee(period, row.figures->fee)));
        put_cell(&flow, Cell{"", projection.text, HISTORY_PROJECTION_AT, false, 0, 1});
    }
    end_row();
}

/* Which of the gap's periods after (yearsOn, month) is the chosen one, 1
 * to gap, or 0 when none is. */
uint64_t chosen_in_gap(const History* history, const ChosenPeriod* chosen, int64_t yearsOn, int month,
                       uint64_t gap)
{
    if (chosen == nullptr)
        return 0;
    HistoryPeriod after{yearsOn, month, Figures{}};
    HistoryPeriod chosenPeriod = history_chosen_period(history, chosen);
    int64_t offset = periods_from(&after, &chosenPeriod);
    return offset >= 1 && static_cast<uint64_t>(offset) <= gap ? static_cast<uint64_t>(offset) : 0;
}

/* The period steps after (yearsOn, month); steps is at most a gap
 * between two of history's periods (periods_from), so the sum is the
 * number of the later one, inside 64 bits. */
void step_period(int64_t* yearsOn, int* month, uint64_t steps)
{
    YearMonth after = number_month(month_number(*yearsOn, *month) + static_cast<int64_t>(steps));
    *yearsOn = after.year;
    *month = after.month;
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
        print_history_row(history, HistoryTextRow{yearsOn, month, &NONE, false, false}, 0, chosen);
        print_gap(history, yearsOn, month, gap - at, chosen);
        return;
    }
    if (gap > MARKED_GAP_MAX) {
        write_format(FORMAT_HISTORY_GAP, gap);
        return;
    }
    for (uint64_t i = 0; i < gap; i++) {
        step_period(&yearsOn, &month, 1);
        print_history_row(history, HistoryTextRow{yearsOn, month, &NONE, false, false}, 0, chosen);
    }
}

/* A chosen period before the first row (the log's first period, or the
 * current one of a log without a line) has a row of its own all the same,
 * with the empty periods from it to that row as a gap. */
void print_chosen_before(const History* history, const ChosenPeriod* chosen)
{
    if (chosen == nullptr)
        return;
    HistoryPeriod firstRow = history->count > 0 ? history->periods[0] : history_current_period(history);
    HistoryPeriod chosenPeriod = history_chosen_period(history, chosen);
    if (periods_from(&chosenPeriod, &firstRow) <= 0)
        return;
    static const Figures NONE{};
    print_history_row(history, HistoryTextRow{chosenPeriod.yearsOn, chosenPeriod.month, &NONE, false, false}, 0,
                      chosen);
    print_gap(history, chosenPeriod.yearsOn, chosenPeriod.month, empty_periods_between(&chosenPeriod, &firstRow),
              chosen);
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
    print_chosen_before(history, chosen);
    for (uint64_t i = 0; i < history->count; i++) {
        const HistoryPeriod* stored = &history->periods[i];
        if (i > 0) {
            const HistoryPeriod* before = &history->periods[i - 1];
            print_gap(history, before->yearsOn, before->month, empty_periods_between(before, stored), chosen);
        }
        bool current = hasCurrent && i + 1 == history->count;
        print_history_row(history, HistoryTextRow{stored->yearsOn, stored->month, &stored->figures, i == 0, current},
                          largest, chosen);
    }
    if (!hasCurrent) {
        HistoryPeriod current = history_current_period(history);
        if (history->count > 0) {
            const HistoryPeriod* last = &history->periods[history->count - 1];
            print_gap(history, last->yearsOn, last->month, empty_periods_between(last, &current), chosen);
        }
        print_history_row(history, HistoryTextRow{current.yearsOn, current.month, &current.figures, false, true},
                          largest, chosen);
    }
    write_text(TEXT_SEPARATOR);
    print_total_row(TEXT_HISTORY_TOTAL, &total, HISTORY_FIGURES_AT, HISTORY_COLUMNS);
    write_text(TEXT_BOTTOM_BORDER);
    write_text(TEXT_HISTORY_MARKS);
    if (chosen != nullptr)
        write_text(TEXT_HISTORY_CHOSEN_MARK);
    print_scale(largest, HISTORY_BAR_WIDTH);
    Figures also{report->earlierAccesses, report->earlierFee, report->earlierSeconds};
    /* Only where the report counts them: without --every-year, and with
     * --period, it counts the one period alone. */
    if (also.accesses > 0 && chosen == nullptr && report->countsEarlier) {
        RowFlow note{0, 0, NOTE_INDENT};
        put_cell(&note, text_cell("", TEXT_HISTORY_ALSO_LEAD));
        put_cell(&note, text_cell(COLOUR_ACCESSES, field_of(FORMAT_COUNT, also.accesses).text));
        put_cell(&note, text_cell("", TEXT_HISTORY_ALSO_TIMES));
        put_cell(&note, text_cell(COLOUR_FEE, field_of(FORMAT_YEN, also.fee).text));
        put_cell(&note, text_cell("", TEXT_HISTORY_ALSO_YEN));
        bool noPeriod = report->noPeriodAccesses > 0;
        bool earlier = report->noPeriodAccesses < also.accesses;
        put_cell(&note, text_cell("", !noPeriod  ? TEXT_HISTORY_ALSO_EARLIER
                                      : earlier ? TEXT_HISTORY_ALSO_BOTH
                                                : TEXT_HISTORY_ALSO_NO_PERIOD));
        end_row();
    }
}

void print_logs_read(const LogList* logs)
{
    if (logs->readCount == 0)
        return;
    write_text(TEXT_LOGS_READ_HEADING);
    for (size_t i = 0; i < logs->readCount; i++) {
        const LogRead* read = &logs->read[i];
        write_text(TEXT_LOG_READ_LEAD);
        write_text(read->name);
        write_format(FORMAT_LOG_READ_LINES, read->lines);
        if (read->leftOut == LEFT_OUT_SAME_FILE)
            write_text(TEXT_LOG_READ_SAME_FILE);
        else if (read->leftOut == LEFT_OUT_COPY)
            write_text(TEXT_LOG_READ_COPY);
        else if (read->countedOnce > 0)
            write_format(FORMAT_LOG_READ_COUNTED_ONCE, read->countedOnce);
        write_text("\n");
    }
}

/* ---- days ---- */

/* A view's title: its period by its dates, up to the day counted to. */
void print_view_title(const char* format, const PeriodDates* dates)
{
    write_format(format, span_of(dates->first, dates->to).text);
}

void print_days(const DaysView* view, const PeriodDates* dates)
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
    print_view_title(FORMAT_DAYS_TITLE, dates);
    write_text(TEXT_SEPARATOR);
    write_text(TEXT_DAYS_HEADING);
    CalendarDay day = view->first;
    for (int i = 0; i < view->dayCount; i++, day = next_day(day)) {
        char year[YEAR_TEXT_MAX];
        write_year(day.year, year);
        char date[TEXT_FIELD_MAX];
        snprintf(date, sizeof date, FORMAT_DAY_DATE, year, day.month, day.day, WEEKDAYS[weekday(day)]);
        const Figures* f = &view->days[i];
        RowFlow flow{0, 0, DAYS_FIGURES_AT};
        put_cell(&flow, Cell{COLOUR_MARK, i == view->todayIndex ? TEXT_MARK_TODAY : TEXT_MARK_DAY, 0, false, 0, 0});
        put_cell(&flow, Cell{"", date, DAYS_DATE_AT, false, DAYS_DATE_WIDTH, 0});
        put_figures(&flow, f, DAYS_COLUMNS);
        put_cell(&flow, Cell{COLOUR_BAR, bar_of(f->fee, largest, DAYS_BAR_WIDTH).marks, DAYS_BAR_AT, false, 0, 1});
        end_row();
    }
    print_total_row(TEXT_OTHER_DATES, &view->otherDates, DAYS_FIGURES_AT, DAYS_COLUMNS);
    write_text(TEXT_SEPARATOR);
    print_total_row(TEXT_DAYS_TOTAL, &total, DAYS_FIGURES_AT, DAYS_COLUMNS);
    write_text(TEXT_BOTTOM_BORDER);
    print_scale(largest, DAYS_BAR_WIDTH);
}

/* ---- nets ---- */

namespace {

/* The name as a log's text is shown (copy_shown_text), cut at a
 * character boundary and marked when it is wider than columns.  A
 * character of two bytes takes two columns, any other byte one, so the
 * name's columns are its bytes. */
Field cut_name(const NetRow* row, int columns)
{
    const char* bytes = row->length == 0 ? TEXT_NAME_MISSING : row->name;
    size_t length = row->length == 0 ? strlen(TEXT_NAME_MISSING) : row->length;
    Field field;
    /* Room for the cut mark and the end in the field, whatever columns asks. */
    size_t most = std::min(static_cast<size_t>(columns), sizeof field.text - 2);
    bool cut = length > most;
    size_t room = cut ? most - 1 : most;
    size_t used = 0;
    while (used < length) {
        size_t characterBytes = cp932_character_bytes(bytes + used, length - used);
        if (used + characterBytes > room)
            break;
        used += characterBytes;
    }
    used = std::min(used, most);   /* as it is: said for the compiler, which cannot see it */
    copy_shown_text(bytes, used, field.text);
    if (cut)
        field.text[used++] = TEXT_NAME_CUT;
    field.text[used] = '\0';
    return field;
}

/* The name in the nets view's column, padded to it. */
Field name_field(const NetRow* row)
{
    Field field = cut_name(row, NAME_COLUMNS);
    size_t used = strlen(field.text);
    for (; used < static_cast<size_t>(NAME_COLUMNS); used++)
        field.text[used] = ' ';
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
                const UsageTotals* report, const PeriodDates* dates)
{
    int64_t largest = 0;
    for (uint64_t i = 0; i < count; i++)
        largest = rows[i].figures.fee > largest ? rows[i].figures.fee : largest;
    write_text(TEXT_BOTTOM_BORDER);
    print_view_title(FORMAT_NETS_TITLE, dates);
    write_text(TEXT_SEPARATOR);
    write_text(TEXT_NETS_HEADING);
    for (uint64_t i = 0; i < count; i++) {
        const NetRow* row = &rows[i];
        RowFlow flow{0, 0, NETS_FIGURES_AT};
        put_cell(&flow, Cell{"", row->chosen ? TEXT_MARK_NET : TEXT_MARK_NO_NET, 0, false, 0, 0});
        put_cell(&flow, Cell{"", name_field(row).text, NETS_NAME_AT, false, 0, 0});
        put_figures(&flow, &row->figures, NETS_COLUMNS);
        put_cell(&flow, Cell{"", share_field(row).text, NETS_SHARE_END, true, 0, 1});
        put_cell(&flow, Cell{COLOUR_BAR, bar_of(row->figures.fee, largest, NETS_BAR_WIDTH).marks, NETS_BAR_AT, false, 0, 1});
        end_row();
    }
    write_text(TEXT_SEPARATOR);
    /* The shares, when shown, add up to the whole. */
    NetRow whole{};
    whole.hasShare = count > 0 && rows[0].hasShare;
    whole.shareTenths = SHARE_UNITS;
    RowFlow flow{0, 0, NETS_FIGURES_AT};
    put_cell(&flow, text_cell("", TEXT_NETS_TOTAL));
    put_figures(&flow, total, NETS_COLUMNS);
    put_cell(&flow, Cell{"", share_field(&whole).text, NETS_SHARE_END, true, 0, 1});
    end_row();
    write_text(TEXT_BOTTOM_BORDER);
    /* The chosen net's sum is the report's net block itself, counted line by
     * line with the report's rule, so the two agree also where a name given
     * with a closing space tells lines of one row apart. */
    if (options->showNet) {
        RowFlow sum{0, 0, NOTE_INDENT};
        put_cell(&sum, text_cell("", field_of(FORMAT_NETS_CHOSEN_NAME, options->netName).text));
        put_cell(&sum, text_cell("", TEXT_NETS_CHOSEN_SUM));
        put_cell(&sum, text_cell(COLOUR_ACCESSES, field_of(FORMAT_COUNT, report->netAccessCount).text));
        put_cell(&sum, text_cell("", TEXT_NETS_CHOSEN_TIMES));
        put_cell(&sum, text_cell(COLOUR_FEE, field_of(FORMAT_YEN, report->netFee).text));
        put_cell(&sum, text_cell("", TEXT_NETS_CHOSEN_YEN));
        put_cell(&sum, text_cell(COLOUR_TIME, time_field(report->netSeconds).text));
        end_row();
    }
    print_scale(largest, NETS_BAR_WIDTH);
}

/* ---- each net across the periods ---- */

namespace {

/* The table's columns: history's marks and period, then a fee column for
 * each of the costliest nets that fit, the rest and the total.  A column
 * is as wide as its widest fee, which is its total over the log (fees are
 * never below zero), and NETS_BY_PERIOD_COLUMN_LEAST at least; a name is
 * cut to its column. */
constexpr int NETS_BY_PERIOD_FIGURES_AT = HISTORY_FIGURES_AT;
constexpr int NETS_BY_PERIOD_COLUMN_LEAST = 8;
constexpr int NETS_BY_PERIOD_GAP = 1;
constexpr uint64_t NETS_BY_PERIOD_COLUMNS_MAX =
    (LINE_COLUMNS_MAX - NETS_BY_PERIOD_FIGURES_AT) / (NETS_BY_PERIOD_COLUMN_LEAST + NETS_BY_PERIOD_GAP);

struct NetsLayout {
    uint64_t shown;                            /* nets with a column of their own */
    int netEnd[NETS_BY_PERIOD_COLUMNS_MAX];    /* where each one's column ends */
    int restEnd;
    int totalEnd;
};

int fee_columns(int64_t fee)
{
    return std::max(NETS_BY_PERIOD_COLUMN_LEAST, screen_columns(field_of(FORMAT_YEN, fee).text));
}

/* The fee over the log of the nets from the first'th of the order on. */
int64_t rest_of_log(const NetsByPeriod* nets, uint64_t first)
{
    Figures rest{};
    for (uint64_t i = first; i < nets->shownCount; i++)
        add_figures(&rest, &nets->nets[nets->order[i]].row.figures);
    return rest.fee;
}

/* The most nets whose columns fit beside the rest and the total. */
NetsLayout nets_layout(const NetsByPeriod* nets, int64_t logTotal)
{
    NetsLayout best{};
    uint64_t most = std::min<uint64_t>(nets->shownCount, NETS_BY_PERIOD_COLUMNS_MAX);
    for (uint64_t shown = 0; shown <= most; shown++) {
        NetsLayout layout{};
        layout.shown = shown;
        int at = NETS_BY_PERIOD_FIGURES_AT;
        for (uint64_t i = 0; i < shown; i++) {
            at += NETS_BY_PERIOD_GAP + fee_columns(nets->nets[nets->order[i]].row.figures.fee);
            layout.netEnd[i] = at;
        }
        layout.restEnd = at + NETS_BY_PERIOD_GAP + fee_columns(rest_of_log(nets, shown));
        layout.totalEnd = layout.restEnd + NETS_BY_PERIOD_GAP + fee_columns(logTotal);
        if (layout.totalEnd <= LINE_COLUMNS_MAX)
            best = layout;
    }
    return best;
}

void put_fee(RowFlow* flow, int64_t fee, int end)
{
    put_cell(flow, Cell{COLOUR_FEE, field_of(FORMAT_YEN, fee).text, end, true, 0, NETS_BY_PERIOD_GAP});
}

/* The fees of one row: each shown net's, the rest's and the total. */
void put_net_fees(RowFlow* flow, const NetsLayout* layout, const int64_t* shownFees, int64_t rest, int64_t total)
{
    for (uint64_t i = 0; i < layout->shown; i++)
        put_fee(flow, shownFees[i], layout->netEnd[i]);
    put_fee(flow, rest, layout->restEnd);
    put_fee(flow, total, layout->totalEnd);
}

struct NetsTable {
    const History* history;
    const NetsByPeriod* nets;
    const ChosenPeriod* chosen;
    NetsLayout layout;
    bool hasPrevious;
    HistoryPeriod previous;
};

/* One period's row: marks, its dates, then its fees (zeros for a period
 * without a line), and on the current row its projection, as history's. */
void print_nets_period(const NetsTable* table, const HistoryPeriod* place, const char* marks, uint64_t stored,
                       const float* projection)
{
    const NetsByPeriod* nets = table->nets;
    const AccountingPeriod* period = table->history->period;
    int64_t year = year_of_walk(&table->history->walk, period, place->yearsOn);
    CalendarDay first = period_first_day(year, place->month, period->startDay);
    CalendarDay last = period_last_day(year, place->month, period->startDay);
    uint64_t at, end;
    period_cells(nets, stored, &at, &end);
    int64_t shownFees[NETS_BY_PERIOD_COLUMNS_MAX] = {};
    Figures rest{};
    for (uint64_t i = at; i < end; i++) {
        uint32_t rank = nets->rank[nets->cells[i].net];
        if (rank < table->layout.shown)
            shownFees[rank] = nets->cells[i].figures.fee;
        else
            add_figures(&rest, &nets->cells[i].figures);
    }
    int64_t total = stored < table->history->count ? table->history->periods[stored].figures.fee : 0;
    RowFlow flow{0, 0, NETS_BY_PERIOD_FIGURES_AT};
    put_cell(&flow, Cell{COLOUR_MARK, marks, 0, false, 0, 0});
    put_cell(&flow, Cell{"", span_of(first, last).text, HISTORY_SPAN_AT, false, HISTORY_SPAN_WIDTH, 0});
    put_net_fees(&flow, &table->layout, shownFees, rest.fee, total);
    if (projection != nullptr) {
        Field text = field_of(FORMAT_HISTORY_PROJECTION, static_cast<double>(*projection));
        put_cell(&flow, Cell{"", text.text, 0, false, 0, NETS_BY_PERIOD_GAP});
    }
    end_row();
}

/* The periods without a line between two rows, as history shows them. */
void print_nets_gap(const NetsTable* table, const HistoryPeriod* before, const HistoryPeriod* after)
{
    uint64_t gap = empty_periods_between(before, after);
    if (gap > MARKED_GAP_MAX) {
        write_format(FORMAT_HISTORY_GAP, gap);
        return;
    }
    HistoryPeriod place = *before;
    for (uint64_t i = 0; i < gap; i++) {
        step_period(&place.yearsOn, &place.month, 1);
        print_nets_period(table, &place, TEXT_MARK_NONE TEXT_MARK_NONE, table->history->count, nullptr);
    }
}

void print_nets_row(const HistoryRow* row, bool, void* context)
{
    NetsTable* table = static_cast<NetsTable*>(context);
    if (table->hasPrevious)
        print_nets_gap(table, &table->previous, &row->period);
    bool first = row->stored == 0 && table->history->count > 0;
    const char* mark = row->current ? TEXT_MARK_CURRENT : row->isChosen ? TEXT_MARK_CHOSEN : TEXT_MARK_NONE;
    char marks[sizeof TEXT_MARK_FIRST + sizeof TEXT_MARK_CURRENT];
    snprintf(marks, sizeof marks, "%s%s", first ? TEXT_MARK_FIRST : TEXT_MARK_NONE, mark);
    print_nets_period(table, &row->period, marks, row->stored, row->current ? &row->projectedFee : nullptr);
    table->hasPrevious = true;
    table->previous = row->period;
}

void print_nets_heading(const NetsByPeriod* nets, const NetsLayout* layout)
{
    RowFlow flow{0, 0, NETS_BY_PERIOD_FIGURES_AT};
    put_cell(&flow, text_cell("", TEXT_NETS_BY_PERIOD_LEAD));
    int start = NETS_BY_PERIOD_FIGURES_AT;
    for (uint64_t i = 0; i < layout->shown; i++) {
        const NetRow* row = &nets->nets[nets->order[i]].row;
        Field name = cut_name(row, layout->netEnd[i] - start - NETS_BY_PERIOD_GAP);
        put_cell(&flow, Cell{row->chosen ? COLOUR_MARK : "", name.text, layout->netEnd[i], true, 0,
                             NETS_BY_PERIOD_GAP});
        start = layout->netEnd[i];
    }
    put_cell(&flow, Cell{"", TEXT_NETS_BY_PERIOD_REST, layout->restEnd, true, 0, NETS_BY_PERIOD_GAP});
    put_cell(&flow, Cell{"", TEXT_NETS_BY_PERIOD_TOTAL, layout->totalEnd, true, 0, NETS_BY_PERIOD_GAP});
    end_row();
}

}  // namespace

void print_nets_by_period(const History* history, const NetsByPeriod* nets, const ChosenPeriod* chosen)
{
    Figures total{};
    for (uint64_t i = 0; i < history->count; i++)
        add_figures(&total, &history->periods[i].figures);
    NetsTable table{history, nets, chosen, nets_layout(nets, total.fee), false, HistoryPeriod{}};
    write_text(TEXT_BOTTOM_BORDER);
    write_text(TEXT_NETS_BY_PERIOD_TITLE);
    write_text(TEXT_SEPARATOR);
    print_nets_heading(nets, &table.layout);
    each_history_row(history, chosen, print_nets_row, &table);
    write_text(TEXT_SEPARATOR);
    int64_t shownFees[NETS_BY_PERIOD_COLUMNS_MAX] = {};
    for (uint64_t i = 0; i < table.layout.shown; i++)
        shownFees[i] = nets->nets[nets->order[i]].row.figures.fee;
    RowFlow flow{0, 0, NETS_BY_PERIOD_FIGURES_AT};
    put_cell(&flow, text_cell("", TEXT_HISTORY_TOTAL));
    put_net_fees(&flow, &table.layout, shownFees, rest_of_log(nets, table.layout.shown), total.fee);
    end_row();
    write_text(TEXT_BOTTOM_BORDER);
    write_text(TEXT_HISTORY_MARKS);
    if (chosen != nullptr)
        write_text(TEXT_HISTORY_CHOSEN_MARK);
}
