/*
 * A log line as it is kept: in an 80-byte record, its text, its line feed
 * when it had one, and a zero byte.  Loading gathers a line that it cannot
 * read where it lies in such a record, and the report keeps its last ten
 * lines in them.
 */
#ifndef ZAVCALC_LOG_RECORD_H
#define ZAVCALC_LOG_RECORD_H

#include <cstddef>

constexpr size_t LOG_RECORD_SIZE = 80;   /* text, line feed, zero byte */
constexpr size_t LOG_TEXT_MAX = 78;      /* characters of a line that a record keeps */

struct LogRecord {
    char text[LOG_RECORD_SIZE];
};

#endif
