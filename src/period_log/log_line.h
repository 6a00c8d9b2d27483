/*
 * The layout of a log line: which columns hold which field, and how a field
 * is read.  Columns count from 0.  A line's text is its bytes before the
 * line feed; a zero byte ends it too, as it ends the stored record for every
 * reader.  Columns at or past the end of the text hold nothing.
 */
#ifndef ZAVCALC_LOG_LINE_H
#define ZAVCALC_LOG_LINE_H

#include <cstddef>
#include <cstdint>

#include "accounting_period.h"
#include "log_table.h"

constexpr size_t COLUMN_MONTH = 3;
constexpr size_t COLUMN_DAY = 6;
constexpr size_t COLUMN_HOURS = 22;
constexpr size_t COLUMN_MINUTES = 25;
constexpr size_t COLUMN_SECONDS = 28;
constexpr size_t TIME_FIELD_WIDTH = 2;
constexpr size_t COLUMN_FEE = 30;
constexpr size_t COLUMN_NET_NAME = 42;

/* A line's text: bytes that hold no zero byte and no line feed. */
struct LineText {
    const char* bytes;
    size_t length;
};

struct LineDate {
    uint16_t month;
    uint16_t day;
};

inline bool is_digit(unsigned char c)
{
    return c >= '0' && c <= '9';
}

inline bool is_white_space(unsigned char c)
{
    return (c >= 9 && c <= 13) || c == ' ';
}

/* The text of a stored record. */
LineText record_text(const LogRecord* record);

/* A digit run from column on, in 16-bit arithmetic: 0 without a digit. */
uint16_t read_digit_run(LineText text, size_t column);

/* The Month and Day fields of the first length bytes of a line as stored:
 * the bytes may run on past a zero byte, which ends the text here. */
LineDate read_any_line_date(const char* bytes, size_t length);

/* The date of the common shape of line, read where it lies: two digits at
 * each field, each ended by a byte that is neither a digit, a zero byte nor
 * a carriage return, and no zero byte or return before.  Then a return
 * further on cannot move the fields, so the date is that of the line as
 * stored.  False for any other line. */
inline bool read_plain_line_date(const char* bytes, size_t length, LineDate* date)
{
    if (length <= COLUMN_DAY + 2)
        return false;
    /* Bitwise "and" rather than "&&": one branch for the whole test, which
     * matters when it runs for every line of a years-long log. */
    const unsigned char* b = reinterpret_cast<const unsigned char*>(bytes);
    auto digit = [](unsigned char c) -> unsigned { return static_cast<unsigned>(c - '0') < 10u; };
    auto present = [](unsigned char c) -> unsigned { return (c != 0) & (c != '\r'); };
    auto separator = [&](unsigned char c) -> unsigned { return present(c) & !digit(c); };
    bool plain = present(b[0]) & present(b[1]) & present(b[2]) & digit(b[3]) & digit(b[4]) &
                 separator(b[5]) & digit(b[6]) & digit(b[7]) & separator(b[8]);
    date->month = static_cast<uint16_t>((b[3] - '0') * 10 + (b[4] - '0'));
    date->day = static_cast<uint16_t>((b[6] - '0') * 10 + (b[7] - '0'));
    return plain;
}

/* The date of any line as stored (no carriage returns). */
inline LineDate read_line_date(const char* bytes, size_t length)
{
    LineDate date;
    if (read_plain_line_date(bytes, length, &date))
        return date;
    return read_any_line_date(bytes, length);
}

/* Whether a line of that month and day lies in the period. */
inline bool is_in_period(const AccountingPeriod* period, uint16_t month, uint16_t day)
{
    uint16_t start = static_cast<uint16_t>(period->startMonth);
    uint16_t next = static_cast<uint16_t>(start + 1u);
    bool fromStart = (month == start) & (day >= period->startDay);
    bool untilStart = ((month == next) | ((month == 1) & (start == 12))) & (day <= period->startDay);
    return fromStart | untilStart;
}

#endif
