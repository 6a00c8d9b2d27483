/*
 * Reading the date fields of a log line and testing them against the period.
 * The log carries no year, so a line of an earlier year whose month and day
 * pass the test lies in the period as well.
 */
#include "log_line.h"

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

LineDate read_any_line_date(const char* bytes, size_t length)
{
    /* A zero byte at or after the day's column stops both digit runs by
     * itself; only one before it changes where the text ends. */
    size_t head = length < COLUMN_DAY ? length : COLUMN_DAY;
    const void* zero = memchr(bytes, 0, head);
    if (zero != nullptr)
        length = static_cast<size_t>(static_cast<const char*>(zero) - bytes);
    if (length > LOG_TEXT_MAX)
        length = LOG_TEXT_MAX;
    LineText text{bytes, length};
    return LineDate{read_digit_run(text, COLUMN_MONTH), read_digit_run(text, COLUMN_DAY)};
}
