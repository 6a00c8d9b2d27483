/*
 * Where a stage of the terminal's text hands its bytes on: the next stage,
 * or the bytes that leave the program.
 */
#ifndef ZAVCALC_TEXT_SINK_H
#define ZAVCALC_TEXT_SINK_H

#include <cstddef>

struct TextSink {
    void (*put)(void* context, const char* bytes, size_t count);
    void* context;
};

/* Hands on count bytes; nothing at all when there are none. */
inline void sink_put(TextSink sink, const char* bytes, size_t count)
{
    if (count > 0)
        sink.put(sink.context, bytes, count);
}

#endif
