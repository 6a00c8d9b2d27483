/*
 * --check: every line of the log judged as loading hands it on, and each
 * one that does not fit written at once with its number and reason, so that
 * nothing is stored and a log of any size can be checked.  The last line
 * says how many of each reason were found, in as many lines as the screen's
 * 78 columns need.
 */
#include "views/log_check.h"

#include <cinttypes>
#include <cstdarg>
#include <cstdio>

#include "check_texts.h"
#include "output.h"
#include "period_log/log_load.h"
#include "totals/line_check.h"

namespace {

constexpr size_t SCREEN_COLUMNS = 78;

const char* const REASONS[] = TEXT_CHECK_REASONS;
const char* const KINDS[] = TEXT_CHECK_KINDS;
static_assert(sizeof REASONS / sizeof REASONS[0] == LINE_FAULT_KINDS, "a reason for each fault");
static_assert(sizeof KINDS / sizeof KINDS[0] == LINE_FAULT_KINDS, "a count's name for each fault");

struct LogCheck {
    bool titled;
    uint64_t lines;   /* read so far */
    uint64_t counts[LINE_FAULT_KINDS];
    LongLines longLines;
};

/* Once the log is open and read from. */
void print_title(LogCheck* check)
{
    if (!check->titled)
        write_text(TEXT_CHECK_TITLE);
    check->titled = true;
}

void print_misfit(uint64_t number, LineFault fault, LineText text)
{
    if (fault != LINE_NO_SUCH_DAY) {
        write_format(FORMAT_CHECK_ROW, number, REASONS[fault]);
        return;
    }
    char reason[FORMAT_LINE_MAX];
    snprintf(reason, sizeof reason, FORMAT_CHECK_NO_SUCH_DAY, static_cast<unsigned>(read_digit_run(text, COLUMN_MONTH)),
             static_cast<unsigned>(read_digit_run(text, COLUMN_DAY)));
    write_format(FORMAT_CHECK_ROW, number, reason);
}

void take_checked_lines(void* context, const LineText* lines, size_t count)
{
    LogCheck* check = static_cast<LogCheck*>(context);
    print_title(check);
    LongLineCursor cursor{&check->longLines, 0};
    for (size_t i = 0; i < count; i++) {
        bool longer = is_long_line(&cursor, i);
        if (fits_plainly(lines[i], longer))
            continue;
        LineFault fault = line_fault(lines[i], longer);
        if (fault == LINE_FITS)
            continue;
        print_misfit(check->lines + i + 1, fault, lines[i]);
        check->counts[fault]++;
    }
    check->lines += count;
}

/* The columns a text takes: one a byte (a double-byte character two), none
 * for the bytes of an escape sequence, which ends at its letter. */
size_t text_columns(const char* text)
{
    size_t columns = 0;
    for (const char* p = text; *p != '\0'; p++) {
        if (*p != '\x1b') {
            columns++;
            continue;
        }
        while (p[1] != '\0' && !((p[1] >= 'A' && p[1] <= 'Z') || (p[1] >= 'a' && p[1] <= 'z')))
            p++;
        if (p[1] != '\0')
            p++;
    }
    return columns;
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
    size_t columns = text_columns(piece);
    bool first = true;
    for (int kind = LINE_FITS + 1; kind < LINE_FAULT_KINDS; kind++) {
        if (check->counts[kind] == 0)
            continue;
        formatted(piece, FORMAT_CHECK_COUNT, KINDS[kind], check->counts[kind]);
        size_t join = first ? 0 : text_columns(TEXT_CHECK_COUNT_JOIN);
        if (columns + join + text_columns(piece) > SCREEN_COLUMNS) {
            write_text("\n" TEXT_CHECK_COUNTS_GO_ON);
            columns = text_columns(TEXT_CHECK_COUNTS_GO_ON);
        } else if (!first) {
            write_text(TEXT_CHECK_COUNT_JOIN);
            columns += join;
        }
        write_text(piece);
        columns += text_columns(piece);
        first = false;
    }
    write_text("\n");
}

}  // namespace

CheckOutcome run_check(LogList* logs, const AccountingPeriod* period)
{
    (void)period;
    static LogCheck check;   /* the long lines' notes are too large for a small thread's stack */
    check = LogCheck{};
    if (!read_every_line_of(logs, KeptLineSink{take_checked_lines, &check, &check.longLines}))
        return CHECK_FAILED;
    print_title(&check);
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
