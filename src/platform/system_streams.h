/*
 * The standard streams of this system, as the shared part of the platform
 * layer reaches them.
 */
#ifndef ZAVCALC_SYSTEM_STREAMS_H
#define ZAVCALC_SYSTEM_STREAMS_H

#include <cstddef>

#include "platform/std_streams.h"

/* Writes all of the bytes to standard output; false when refused. */
bool system_write_stdout(const char* bytes, size_t count);

/* Up to count bytes of standard input: how many, 0 at its end, below 0 on failure. */
long long system_read_stdin(char* bytes, size_t count);

extern OutputStream standard_output;
extern InputStream standard_input;

#endif
