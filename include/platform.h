/*
 * Everything the program needs from the system beyond the log file: today's
 * date, the environment, standard output, standard input and ending the run.
 * The release program and the tests link different implementations, so that
 * tests can fix the date and capture the output.
 */
#ifndef ZAVCALC_PLATFORM_H
#define ZAVCALC_PLATFORM_H

#include <cstddef>

struct CalendarDay {
    int month;   /* 1 to 12 */
    int day;     /* 1 to 31 */
};

/* Today's month and day of the month. */
CalendarDay platform_today();

/* The process environment as NAME=value texts, ending with a null pointer. */
char** platform_environment();

/* Standard output, buffered.  Errors are remembered, not reported here. */
void platform_write(const char* bytes, size_t count);

/* Writes out what is buffered; false when any write so far has failed. */
bool platform_flush();

/* One character from buffered standard input, or -1 at its end.  Whatever
 * is buffered for standard output goes out first, so a prompt is seen. */
int platform_read_char();

/* Ends the run with the given status. */
[[noreturn]] void platform_exit(int status);

#endif
