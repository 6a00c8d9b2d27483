/*
 * The layout of a log line: which columns hold which field, and how the
 * date is read and tested against the period.  Columns count from 0:
 *
 *             1         2         3         4         5
 *   0123456789012345678901234567890123456789012345678901234
 *   26/12/05 21:03:15     00:12:34    120 yen SAKURA-NET mail
 *      MM DD              HH MM SS  fee        net name
 *
 * A line's text is its bytes before the line feed, carriage returns left
 * out, at most its first 78; a zero byte ends it too, as it ends the stored
 * record for every reader.  Columns at or past the end of the text hold
 * nothing.  Only these columns are read; the rest is the writer's affair.
 */
#ifndef ZAVCALC_LOG_LINE_H
#define ZAVCALC_LOG_LINE_H

#include <cstddef>
#include <cstdint>

#include "accounting_period.h"
#include "calendar_day.h"
#include "char_classes.h"
#include "log_record.h"

constexpr size_t COLUMN_MONTH = 3;      /* a digit run */
constexpr size_t COLUMN_DAY = 6;        /* a digit run */
constexpr size_t COLUMN_HOURS = 22;     /* three two-character fields */
constexpr size_t COLUMN_MINUTES = 25;
constexpr size_t COLUMN_SECONDS = 28;
constexpr size_t TIME_FIELD_WIDTH = 2;
constexpr size_t COLUMN_FEE = 30;       /* white space, then a digit run */
constexpr size_t COLUMN_NET_NAME = 42;  /* up to the first space */

/* A line's text: bytes that hold no zero byte and no line feed. */
struct LineText {
    const char* bytes;
    size_t length;
};

/* month and day are the fields' digit runs as the report's period test
 * reads them (wrapped to 16 bits); a field of more than two digits names no
 * day of the year rule's, whatever its value wraps to. */
struct LineDate {
    uint16_t month;
    uint16_t day;
    bool overlong;   /* the Month or the Day field has more than two digits */
};

/* The most digits a Month or Day field of a date has. */
constexpr size_t DATE_FIELD_DIGITS_MAX = 2;

/* The text of a stored record. */
LineText record_text(const LogRecord* record);

/* A digit run from column on, in 16-bit arithmetic: 0 without a digit. */
uint16_t read_digit_run(LineText text, size_t column);

/* How many digits the run from column on has. */
size_t digit_run_length(LineText text, size_t column);

/* The Month and Day fields of a line as stored (no carriage returns, at
 * most length bytes): a zero byte ends the text. */
LineDate read_line_date(const char* bytes, size_t length);

/* Whether a line of that month and day lies in the period: from the start
 * day to the end of the start month, or in the month after up to the same
 * day.  The month after December is 13 or 1, either. */
inline bool is_in_period(const AccountingPeriod* period, uint16_t month, uint16_t day)
{
    uint16_t start = static_cast<uint16_t>(period->startMonth);
    uint16_t next = static_cast<uint16_t>(start + 1u);
    bool fromStart = month == start && day >= period->startDay;
    bool untilStart = (month == next || month == step_month(start, 1).month) && day <= period->startDay;
    return fromStart || untilStart;
}

#endif
