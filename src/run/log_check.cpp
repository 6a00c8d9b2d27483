/*
 * --check: every line of the log judged as loading hands it on, by the
 * layout and by the year rule, and each one that does not fit written with
 * its number and reason as soon as it is known, so that nothing is stored
 * and a log of any size can be checked.  The last line says how many of
 * each reason were found, in as many lines as the screen's 78 columns need.
 */
#include "run/log_check.h"

#include <cinttypes>
#include <cstdarg>
#include <cstdio>

#include "check_texts.h"
#include "output.h"
#include "platform.h"
#include "period_log/read/log_load.h"
#include "period_log/year_walk/period_runs.h"
#include "period_log/year_walk/year_walk.h"
#include "totals/line_check.h"
#include "views/screen_columns.h"

namespace {

const char* const REASONS[] = TEXT_CHECK_REASONS;
const char* const KINDS[] = TEXT_CHECK_KINDS;
static_assert(sizeof REASONS / sizeof REASONS[0] == LINE_FAULT_KINDS, "a reason for each fault");
static_assert(sizeof KINDS / sizeof KINDS[0] == LINE_FAULT_KINDS, "a count's name for each fault");

/* A row held back while a group of lines waits for the year rule: the
 * group's first line, when the rule takes it as out of order, is listed
 * before the undated lines after it. */
struct HeldRow {
    uint64_t number;
    LineFault fault;
    LineDate date;
};
constexpr size_t HELD_ROWS = 256;   /* a longer group lists its rows before its first line's */

/* The lines of the walk's latest period dated after today, by number:
 * listed once the log's end shows that period to be the current one. */
struct AfterToday {
    uint64_t* numbers;
    uint64_t count;
    uint64_t capacity;
    bool outOfMemory;
};

struct LogCheck {
    const AccountingPeriod* period;
    AfterToday afterToday;
    bool waitingAfterToday;   /* the waiting group's first line, should it keep its date */
    bool titled;
    uint64_t lines;   /* read so far */
    uint64_t counts[LINE_FAULT_KINDS];
    LongLines longLines;
    YearRule rule;
    bool waitingFits;         /* the waiting group's first line fits the layout */
    uint64_t waitingNumber;
    size_t heldCount;
    HeldRow held[HELD_ROWS];
};

/* Once the log is open and read from. */
void print_title(LogCheck* check)
{
    if (!check->titled)
        write_text(TEXT_CHECK_TITLE);
    check->titled = true;
}

void list_line(LogCheck* check, uint64_t number, LineFault fault, LineDate date)
{
    check->counts[fault]++;
    if (fault != LINE_NO_SUCH_DAY) {
        write_format(FORMAT_CHECK_ROW, number, REASONS[fault]);
        return;
    }
    char reason[FORMAT_LINE_MAX];
    snprintf(reason, sizeof reason, FORMAT_CHECK_NO_SUCH_DAY, static_cast<unsigned>(date.month),
             static_cast<unsigned>(date.day));
    write_format(FORMAT_CHECK_ROW, number, reason);
}

void hold_after_today(LogCheck* check, uint64_t number)
{
    AfterToday* after = &check->afterToday;
    if (!platform_room_for(&after->numbers, after->count, &after->capacity, HELD_ROWS)) {
        after->outOfMemory = true;
        return;
    }
    after->numbers[after->count++] = number;
}

/* A new period of the walk: the lines held were of an earlier one. */
void new_walk_period(LogCheck* check)
{
    check->afterToday.count = 0;
}

/* A line that keeps its date in the walk's latest period. */
void dated_in_latest(LogCheck* check, uint64_t number, LineDate date, bool fits)
{
    if (fits && is_after_today(date, check->period))
        hold_after_today(check, number);
}

void list_held(LogCheck* check)
{
    for (size_t i = 0; i < check->heldCount; i++)
        list_line(check, check->held[i].number, check->held[i].fault, check->held[i].date);
    check->heldCount = 0;
}

/* The waiting group settled by the rule: its first line, when taken as out
 * of order, listed before the rows held after it. */
void settle_group(LogCheck* check, const RuleStep* step)
{
    if (step->group == GROUP_NONE)
        return;
    if (takes_out_of_order(step) && check->waitingFits)
        list_line(check, check->waitingNumber, LINE_OUT_OF_ORDER, LineDate{0, 0, false});
    if (step->group == GROUP_DATED) {
        if (step->groupStep == WALK_NEW_PERIOD)
            new_walk_period(check);
        if (check->waitingAfterToday)
            hold_after_today(check, check->waitingNumber);
    }
    list_held(check);
}

/* One line by the year rule and the layout. */
void check_line(LogCheck* check, LineText text, bool longer, uint64_t number)
{
    LineFault fault = fits_plainly(text, longer) ? LINE_FITS : line_fault(text, longer);
    LineDate date = read_line_date(text.bytes, text.length);
    RuleStep step = year_rule_add(&check->rule, date);
    settle_group(check, &step);
    if (step.line == LINE_WAITS) {
        check->waitingFits = fault == LINE_FITS;
        check->waitingNumber = number;
        check->waitingAfterToday = fault == LINE_FITS && is_after_today(date, check->period);
    }
    if (step.line == LINE_NEW_PERIOD)
        new_walk_period(check);
    if (step.line == LINE_NEW_PERIOD || step.line == LINE_SAME_PERIOD)
        dated_in_latest(check, number, date, fault == LINE_FITS);
    if (fault == LINE_FITS)
        return;
    if (step.line != LINE_JOINS || !check->waitingFits) {
        list_line(check, number, fault, date);
        return;
    }
    if (check->heldCount == HELD_ROWS)
        list_held(check);
    check->held[check->heldCount++] = HeldRow{number, fault, date};
}

/* The lines of a batch: where the rule takes a run of them into its latest
 * period at once (no group waits), only the layout is judged.  A line
 * after today ends such a run; where one begins the next, in the walk's
 * period, the run takes the lines after today too, and the date of each is
 * read to hold those as check_line does: taking them one at a time would
 * take most lines of that month in earlier years so. */
void take_checked_lines(void* context, const LineText* lines, size_t count)
{
    LogCheck* check = static_cast<LogCheck*>(context);
    print_title(check);
    LongLineCursor cursor{&check->longLines, 0};
    TodayLimit limit = today_limit(check->period);
    size_t i = 0;
    while (i < count) {
        size_t run = latest_period_run(&check->rule, lines + i, count - i, limit);
        /* a line of a run is of the walk's period or undated */
        bool datesMatter = run == 0 && limit.startMonth != 0 && check->rule.walk.month == limit.startMonth;
        if (datesMatter)
            run = latest_period_run(&check->rule, lines + i, count - i);
        if (run == 0) {
            check_line(check, lines[i], is_long_line(&cursor, i), check->lines + i + 1);
            i++;
            continue;
        }
        for (size_t end = i + run; i < end; i++) {
            bool longer = is_long_line(&cursor, i);
            bool fits = fits_plainly(lines[i], longer);
            LineFault fault = fits ? LINE_FITS : line_fault(lines[i], longer);
            if (datesMatter || fault != LINE_FITS) {
                LineDate date = fits ? plain_line_date(lines[i]) : read_line_date(lines[i].bytes, lines[i].length);
                dated_in_latest(check, check->lines + i + 1, date, fault == LINE_FITS);
                if (fault != LINE_FITS)
                    list_line(check, check->lines + i + 1, fault, date);
            }
        }
    }
    check->lines += count;
}

/* The text of a format, cut as write_format cuts it. */
__attribute__((format(printf, 2, 3))) const char* formatted(char* piece, const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    vsnprintf(piece, FORMAT_LINE_MAX, format, arguments);
    va_end(arguments);
    return piece;
}

void print_counts(const LogCheck* check, uint64_t found)
{
    char piece[FORMAT_LINE_MAX];
    write_text(formatted(piece, FORMAT_CHECK_TOTAL, found, check->lines));
    int columns = screen_columns(piece);
    bool first = true;
    for (int kind = LINE_FITS + 1; kind < LINE_FAULT_KINDS; kind++) {
        if (check->counts[kind] == 0)
            continue;
        formatted(piece, FORMAT_CHECK_COUNT, KINDS[kind], check->counts[kind]);
        int join = first ? 0 : screen_columns(TEXT_CHECK_COUNT_JOIN);
        if (columns + join + screen_columns(piece) > LINE_COLUMNS_MAX) {
            write_text("\n" TEXT_CHECK_COUNTS_GO_ON);
            columns = screen_columns(TEXT_CHECK_COUNTS_GO_ON);
        } else if (!first) {
            write_text(TEXT_CHECK_COUNT_JOIN);
            columns += join;
        }
        write_text(piece);
        columns += screen_columns(piece);
        first = false;
    }
    write_text("\n");
}

}  // namespace

CheckOutcome run_check(LogList* logs, const AccountingPeriod* period)
{
    static LogCheck check;   /* the notes and held rows are too large for a small thread's stack */
    check = LogCheck{};
    check.period = period;
    check.rule = year_rule_start(period->startDay);
    if (!read_every_line_of(logs, KeptLineSink{take_checked_lines, &check, &check.longLines}))
        return CHECK_FAILED;
    print_title(&check);
    RuleStep last = year_rule_finish(&check.rule);
    settle_group(&check, &last);
    if (check.afterToday.outOfMemory) {
        platform_free(check.afterToday.numbers);
        write_out_of_memory();
        return CHECK_FAILED;
    }
    if (walk_ends_in_current(&check.rule.walk, period)) {
        for (size_t i = 0; i < check.afterToday.count; i++)
            list_line(&check, check.afterToday.numbers[i], LINE_AFTER_TODAY, LineDate{0, 0, false});
    }
    platform_free(check.afterToday.numbers);
    uint64_t found = 0;
    for (uint64_t count : check.counts)
        found += count;
    if (found == 0) {
        write_format(FORMAT_CHECK_CLEAN, check.lines);
        return CHECK_CLEAN;
    }
    print_counts(&check, found);
    return CHECK_FOUND;
}
