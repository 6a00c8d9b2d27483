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

/* One byte while a sequence is held; false when the byte ended the held
 * bytes as no sequence of ours, so that it is to be read as plain text. */
bool continue_sequence(EscapeFilter* filter, unsigned char c, TextSink next)
{
    bool afterEsc = filter->heldCount == 1;
    bool fits = filter->heldCount < ESCAPE_HELD_MAX;
    if (fits && (afterEsc ? c == '[' : is_parameter_or_intermediate(c) || is_final(c))) {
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
    hand_on_held(filter, next);
}

