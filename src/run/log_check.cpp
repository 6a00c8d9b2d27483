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
#include "totals/fitting_runs.h"
#include "totals/line_check.h"
#include "views/screen_columns.h"
#include "walk/line_walk.h"

namespace {

const char* const REASONS[] = TEXT_CHECK_REASONS;
const char* const KINDS[] = TEXT_CHECK_KINDS;
static_assert(sizeof REASONS / sizeof REASONS[0] == LINE_FAULT_KINDS, "a reason for each fault");
static_assert(sizeof KINDS / sizeof KINDS[0] == LINE_FAULT_KINDS, "a count's name for each fault");

}  // namespace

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
    uint64_t lines;   /* told of so far */
    uint64_t counts[LINE_FAULT_KINDS];
    LineWalk* walk;           /* every line, to the check's tally */
    PeriodWalk latest;        /* the walk as its latest period opened */
    bool waitingFits;         /* the waiting group's first line fits the layout */
    uint64_t waitingNumber;
    size_t heldCount;
    HeldRow held[HELD_ROWS];
};

namespace {

/* Once the log is open and read from. */
void print_title(LogCheck* check)
{
    if (!check->titled)
        write_text(TEXT_CHECK_TITLE);
    check->titled = true;
}

void list_line(LogCheck* check, uint64_t number, LineFault fault, LineDate date)
{
    print_title(check);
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
void check_settle(void* context, GroupOutcome outcome)
{
    LogCheck* check = static_cast<LogCheck*>(context);
    bool outOfOrder = outcome == GROUP_UNDATED || outcome == GROUP_NO_PERIOD;
    if (outOfOrder && check->waitingFits)
        list_line(check, check->waitingNumber, LINE_OUT_OF_ORDER, LineDate{0, 0, false});
    if (outcome == GROUP_DATED && check->waitingAfterToday)
        hold_after_today(check, check->waitingNumber);
    list_held(check);
}

/* A new period of the walk: the lines held were of an earlier one. */
void check_open_period(void* context, const PeriodWalk* walk)
{
    LogCheck* check = static_cast<LogCheck*>(context);
    check->afterToday.count = 0;
    check->latest = *walk;
}

LineFault fault_of(LineText text, bool longer)
{
    return fits_plainly(text, longer) ? LINE_FITS : line_fault(text, longer);
}

/* One line by the layout, where the walk put it. */
void check_line(void* context, Bucket bucket, const WalkLine* line)
{
    LogCheck* check = static_cast<LogCheck*>(context);
    uint64_t number = ++check->lines;
    LineFault fault = fault_of(line->text, line->longer);
    bool joins = bucket == BUCKET_WAITING && line->periodMonth == 0;   /* not the group's first */
    if (bucket == BUCKET_WAITING && !joins) {
        check->waitingFits = fault == LINE_FITS;
        check->waitingNumber = number;
        check->waitingAfterToday = fault == LINE_FITS && is_after_today(line->date, check->period);
    }
    if (bucket == BUCKET_LATEST)
        dated_in_latest(check, number, line->date, fault == LINE_FITS);
    if (fault == LINE_FITS)
        return;
    if (!joins || !check->waitingFits) {
        list_line(check, number, fault, line->date);
        return;
    }
    if (check->heldCount == HELD_ROWS)
        list_held(check);
    check->held[check->heldCount++] = HeldRow{number, fault, line->date};
}

/* One line of a run, numbered, judged as check_line judges it: its
 * layout, and where dates matter whether it lies after today. */
void check_run_line(LogCheck* check, uint64_t number, LineText text, bool longer, bool datesMatter)
{
    bool fits = fits_plainly(text, longer);
    LineFault fault = fits ? LINE_FITS : line_fault(text, longer);
    if (!datesMatter && fault == LINE_FITS)
        return;
    LineDate date = fits ? plain_line_date(text) : read_line_date(text.bytes, text.length);
    if (datesMatter)
        dated_in_latest(check, number, date, fault == LINE_FITS);
    if (fault != LINE_FITS)
        list_line(check, number, fault, date);
}

/* Lines that fits_plainly vouches for, numbered from firstNumber on, in
 * the current period's month: those after today held as check_run_line
 * holds each, a date read for each stretch of lines with the same date
 * bytes (same_date_run), which read as one date. */
void hold_fitting_after_today(LogCheck* check, const LineText* lines, size_t count, uint64_t firstNumber)
{
    size_t i = 0;
    while (i < count) {
        size_t same = same_date_run(lines + i, count - i);
        if (same == 0)
            same = 1;
        if (is_after_today(plain_line_date(lines[i]), check->period))
            for (size_t k = 0; k < same; k++)
                hold_after_today(check, firstNumber + i + k);
        i += same;
    }
}

/* A run of the walk's latest period: only the layout is judged, and, in
 * the current period's month, each line's date, to hold those after today
 * as check_line does: the walk's runs go on through them.  The lines the
 * quick test vouches for are passed over a stretch at a time, as
 * check_run_line would pass each. */
void check_run(void* context, const WalkRun* run)
{
    LogCheck* check = static_cast<LogCheck*>(context);
    TodayLimit limit = today_limit(check->period);
    bool datesMatter = run->bucket == BUCKET_LATEST && limit.startMonth != 0 && check->latest.month == limit.startMonth;
    LongLineCursor cursor{run->longLines, 0};
    uint64_t before = check->lines;
    size_t i = 0;
    while (i < run->count) {
        size_t stop = next_long_line(&cursor, run->first + i, run->first + run->count) - run->first;
        size_t fitting = plainly_fitting_run(run->lines + i, stop - i);
        if (datesMatter)
            hold_fitting_after_today(check, run->lines + i, fitting, before + i + 1);
        i += fitting;
        if (i < run->count) {
            check_run_line(check, before + i + 1, run->lines[i], is_long_line(&cursor, run->first + i), datesMatter);
            i++;
        }
    }
    check->lines = before + run->count;
}

/* The lines of a batch, once the log is open and read from. */
void take_checked_lines(void* context, const LineText* lines, size_t count)
{
    LogCheck* check = static_cast<LogCheck*>(context);
    print_title(check);
    line_walk_take(check->walk, lines, count);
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

LogCheck* check_start(LineWalk* walk, const AccountingPeriod* period)
{
    static LogCheck check;   /* the notes and held rows are too large for a small thread's stack */
    check = LogCheck{};
    check.period = period;
    check.walk = walk;
    line_walk_add_tally(walk, Tally{&check, check_line, check_run, check_open_period, check_settle, nullptr});
    return &check;
}

KeptLineSink check_sink(LogCheck* check)
{
    return KeptLineSink{take_checked_lines, check, &check->walk->longLines};
}

bool check_out_of_memory(const LogCheck* check)
{
    return check->afterToday.outOfMemory;
}

bool print_check(LogCheck* check)
{
    print_title(check);
    if (walk_ends_in_current(&check->latest, check->period)) {
        for (size_t i = 0; i < check->afterToday.count; i++)
            list_line(check, check->afterToday.numbers[i], LINE_AFTER_TODAY, LineDate{0, 0, false});
    }
    uint64_t found = 0;
    for (uint64_t count : check->counts)
        found += count;
    if (found == 0) {
        write_format(FORMAT_CHECK_CLEAN, check->lines);
        return false;
    }
    print_counts(check, found);
    return true;
}

void check_release(LogCheck* check)
{
    platform_free(check->afterToday.numbers);
    check->afterToday.numbers = nullptr;
}
