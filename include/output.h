/*
 * Writing a whole text to standard output through the platform layer.
 */
#ifndef ZAVCALC_OUTPUT_H
#define ZAVCALC_OUTPUT_H

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "platform.h"

/* The longest formatted line: a 49-byte net name in the report's. */
constexpr size_t FORMAT_LINE_MAX = 512;

inline void write_text(const char* text)
{
    platform_write(text, strlen(text));
}

/* A formatted line, cut at FORMAT_LINE_MAX - 1 bytes. */
__attribute__((format(printf, 1, 2))) inline void write_format(const char* format, ...)
{
    char line[FORMAT_LINE_MAX];
    va_list arguments;
    va_start(arguments, format);
    int length = vsnprintf(line, sizeof line, format, arguments);
    va_end(arguments);
    if (length > 0)
        platform_write(line, static_cast<size_t>(length) < sizeof line ? static_cast<size_t>(length)
                                                                       : sizeof line - 1);
}

#endif
