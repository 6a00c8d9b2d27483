/*
 * Reading the date fields of a log line.  The log carries no year, so a
 * line of an earlier year whose month and day pass the period's test lies
 * in the period as well.
 */
#include "period_log/read/log_line.h"

#include <cstring>

LineText record_text(const LogRecord* record)
{
    size_t length = strnlen(record->text, LOG_RECORD_SIZE - 1);
    if (length > 0 && record->text[length - 1] == '\n')
        length--;
    return LineText{record->text, length};
}

uint16_t read_digit_run(LineText text, size_t column)
{
    uint16_t value = 0;
    for (size_t i = column; i < text.length; i++) {
        unsigned char c = static_cast<unsigned char>(text.bytes[i]);
        if (!is_digit(c))
            break;
        value = static_cast<uint16_t>(value * 10u + (c - '0'));   /* wraps mod 65536 */
    }
    return value;
}

size_t digit_run_length(LineText text, size_t column)
{
    size_t end = column;
    while (end < text.length && is_digit(static_cast<unsigned char>(text.bytes[end])))
        end++;
    return end > column ? end - column : 0;
}

LineDate read_line_date(const char* bytes, size_t length)
{
    if (length > LOG_TEXT_MAX)
        length = LOG_TEXT_MAX;
    LineText text{bytes, strnlen(bytes, length)};
    bool overlong = digit_run_length(text, COLUMN_MONTH) > DATE_FIELD_DIGITS_MAX ||
                    digit_run_length(text, COLUMN_DAY) > DATE_FIELD_DIGITS_MAX;
    return LineDate{read_digit_run(text, COLUMN_MONTH), read_digit_run(text, COLUMN_DAY), overlong};
}
