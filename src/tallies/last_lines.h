/*
 * The last ten of the report's lines, kept as the lines pass, for the
 * last-ten list (/l) and the figures for scripts: a run stores no line, so
 * these ten and their count are all of the lines that it keeps.
 */
#ifndef ZAVCALC_TALLIES_LAST_LINES_H
#define ZAVCALC_TALLIES_LAST_LINES_H

#include <cstddef>
#include <cstdint>

#include "log_record.h"
#include "period_log/read/log_line.h"
#include "walk/tally.h"

/* The last-ten list holds the last lines kept, this many at most. */
constexpr uint64_t LAST_TEN = 10;

/* How many lines the last-ten list shows of counted lines. */
inline uint64_t last_ten_count(uint64_t counted)
{
    return counted < LAST_TEN ? counted : LAST_TEN;
}

/* How many lines the report keeps, and the last ten of them, each as the
 * screen shows it: its text, its line feed where the line had one (the
 * byte after a line's text, log_load.h), and a zero byte. */
struct LastLines {
    uint64_t count;               /* every line kept */
    LogRecord ring[LAST_TEN];     /* line i in ring[i % LAST_TEN] */
};

/* A sink for the report's lines, in file order, into a zeroed LastLines. */
void last_lines_add(void* lastLines, const LineText* lines, size_t count);

/* The same as a tally of the walk's kept lines (tally.h), whatever their
 * periods. */
Tally last_lines_tally(LastLines* lines);

#endif
