/*
 * The escape filter: the stage of the terminal's text that leaves out
 * colour and rendition sequences (NO_COLOR), or every control sequence for
 * a console that cannot take them, and puts the cursor home after each
 * clear-screen, since a current terminal erases without moving it.  It is
 * a byte stream with a little state, so that a sequence split between two
 * writes is joined again.
 */
#ifndef ZAVCALC_ESCAPE_FILTER_H
#define ZAVCALC_ESCAPE_FILTER_H

#include <cstddef>

#include "platform/text_sink.h"

/* The longest control sequence held back while it is being read, to be
 * handed on whole: a longer one is not one of ours and passes through as
 * it is, but for a run of parameters where renditions are left out, which
 * is left out whatever its length, by its state alone. */
constexpr size_t ESCAPE_HELD_MAX = 16;

struct EscapeFilter {
    bool dropAll;          /* leave out every control sequence: a console without them */
    bool dropRenditions;   /* leave out "\x1b[" parameters "m" */
    bool homeAfterClear;   /* follow "\x1b[2J" with "\x1b[H" */
    char held[ESCAPE_HELD_MAX];
    size_t heldCount;      /* bytes of a sequence begun but not yet ended */
    bool overlong;         /* in a run of parameters longer than held, being left out */
};

void escape_filter_write(EscapeFilter* filter, const char* bytes, size_t count, TextSink next);

/* Hands on a sequence left unfinished at the end of the output. */
void escape_filter_finish(EscapeFilter* filter, TextSink next);

#endif
