/*
 * Writing a whole text to standard output through the platform layer.
 */
#ifndef ZAVCALC_OUTPUT_H
#define ZAVCALC_OUTPUT_H

#include <cstring>

#include "platform.h"

inline void write_text(const char* text)
{
    platform_write(text, strlen(text));
}

#endif
