/*
 * The raw log file of this system (posix_files.cpp, windows_files.cpp):
 * opening, reading and closing the bytes as they lie on disk, and what the
 * system tells of a file.  log_stream.cpp reads gzip through these.
 */
#ifndef ZAVCALC_LOG_FILES_H
#define ZAVCALC_LOG_FILES_H

#include <cstddef>

#include "platform.h"

/* The file, opened to be read as bytes; a LogOpenFailure (platform.h),
 * below 0, when it cannot be opened or is a folder. */
int system_open_file(const char* path);

/* Standard input, to be read as bytes (binary mode where there is another). */
int system_standard_input();

/* Up to count bytes: how many were read, 0 at the end, -1 when reading failed. */
long long system_read_file(int file, char* bytes, size_t count);

void system_close_file(int file);

/* Which file the open file is, and when it was last written; false when
 * the system cannot tell (a pipe has no modification time worth the name:
 * it is then reported as unknown). */
bool system_file_facts(int file, LogFacts* facts);

/* Whether standard input has been opened as a log: a key is then read
 * from the terminal. */
bool standard_input_taken_as_log();

#endif
