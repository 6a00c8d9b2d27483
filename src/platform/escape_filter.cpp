/*
 * The escape filter.
 *
 * A control sequence is ESC "[", parameter bytes ("0" to "?"), intermediate
 * bytes (space to "/") and one final byte ("@" to "~").  ESC is never the
 * second byte of a code page 932 character, so every ESC in the stream
 * begins a sequence or stands alone.
 */
#include "platform/escape_filter.h"

#include <cstring>

namespace {

const char ESC = '\x1b';
const char CLEAR_SCREEN[] = "\x1b[2J";
const char CURSOR_HOME[] = "\x1b[H";
const char RENDITION_FINAL = 'm';

bool is_parameter(unsigned char c)
{
    return c >= 0x30 && c <= 0x3F;
}

bool is_parameter_or_intermediate(unsigned char c)
{
    return c >= 0x20 && c <= 0x3F;
}

bool is_final(unsigned char c)
{
    return c >= 0x40 && c <= 0x7E;
}

void hand_on_held(EscapeFilter* filter, TextSink next)
{
    sink_put(next, filter->held, filter->heldCount);
    filter->heldCount = 0;
}

/* A whole sequence has been read into held. */
void finish_sequence(EscapeFilter* filter, TextSink next)
{
    bool rendition = filter->held[filter->heldCount - 1] == RENDITION_FINAL;
    bool clear = filter->heldCount == sizeof CLEAR_SCREEN - 1 &&
                 memcmp(filter->held, CLEAR_SCREEN, filter->heldCount) == 0;
    if (filter->dropAll || (rendition && filter->dropRenditions))
        filter->heldCount = 0;
    else
        hand_on_held(filter, next);
    if (clear && filter->homeAfterClear && !filter->dropAll)
        sink_put(next, CURSOR_HOME, sizeof CURSOR_HOME - 1);
}

/* Whether the held sequence so far is "\x1b[" and parameter bytes alone,
 * as a rendition is. */
bool held_parameters_only(const EscapeFilter* filter)
{
    for (size_t i = 2; i < filter->heldCount; i++) {
        if (!is_parameter(static_cast<unsigned char>(filter->held[i])))
            return false;
    }
    return true;
}

/* A byte of a sequence too long to hold, left out with it. */
bool continue_overlong(EscapeFilter* filter, unsigned char c)
{
    bool inside = is_parameter_or_intermediate(c);
    if (!inside) {
        filter->overlong = false;
        filter->heldCount = 0;
    }
    /* its final byte goes with it; any other byte ends it and is read as text */
    return inside || is_final(c);
}

/* A byte that does not fit in held: a sequence of parameters, as long as a
 * rendition may be, is left out when renditions are (it may be one); any
 * other is handed on as it is, the byte read as text. */
bool overflow_sequence(EscapeFilter* filter, unsigned char c, TextSink next)
{
    if (filter->dropRenditions && held_parameters_only(filter) && (is_parameter(c) || c == RENDITION_FINAL)) {
        if (c == RENDITION_FINAL)
            filter->heldCount = 0;
        else
            filter->overlong = true;
        return true;
    }
    hand_on_held(filter, next);
    return false;
}

/* One byte while a sequence is held; false when the byte ended the held
 * bytes as no sequence of ours, so that it is to be read as plain text. */
bool continue_sequence(EscapeFilter* filter, unsigned char c, TextSink next)
{
    if (filter->overlong)
        return continue_overlong(filter, c);
    bool afterEsc = filter->heldCount == 1;
    if (afterEsc ? c == '[' : is_parameter_or_intermediate(c) || is_final(c)) {
        if (filter->heldCount == ESCAPE_HELD_MAX)
            return overflow_sequence(filter, c, next);
        filter->held[filter->heldCount++] = static_cast<char>(c);
        if (!afterEsc && is_final(c))
            finish_sequence(filter, next);
        return true;
    }
    hand_on_held(filter, next);
    return false;
}

}  // namespace

void escape_filter_write(EscapeFilter* filter, const char* bytes, size_t count, TextSink next)
{
    const char* end = bytes + count;
    while (bytes < end) {
        if (filter->heldCount > 0) {
            if (continue_sequence(filter, static_cast<unsigned char>(*bytes), next))
                bytes++;
            continue;
        }
        const char* esc = static_cast<const char*>(memchr(bytes, ESC, static_cast<size_t>(end - bytes)));
        const char* plainEnd = esc != nullptr ? esc : end;
        sink_put(next, bytes, static_cast<size_t>(plainEnd - bytes));
        bytes = plainEnd;
        if (esc != nullptr) {
            filter->held[filter->heldCount++] = ESC;
            bytes++;
        }
    }
}

void escape_filter_finish(EscapeFilter* filter, TextSink next)
{
    if (filter->overlong) {
        filter->overlong = false;
        filter->heldCount = 0;
    }
    hand_on_held(filter, next);
}

