/*
 * What both systems' converters from code page 932 do alike: the chunk of
 * converted bytes, the lead byte that waits for the next write, the end of
 * the output, the whole conversion into UTF-8, and the names of character
 * sets.  The conversion itself is the system's (cp932_convert_run).
 */
#include "platform/cp932_convert.h"

#include <cstring>

namespace {

bool converters_refused;

}  // namespace

bool cp932_converter_open(Cp932Converter* converter, const char* charset)
{
    *converter = Cp932Converter{};
    return !converters_refused && cp932_system_open(converter, charset);
}

void cp932_refuse_converters(bool refuse)
{
    converters_refused = refuse;
}

void chunk_hand_on(ConvertedChunk* chunk)
{
    sink_put(chunk->next, chunk->bytes, chunk->used);
    chunk->used = 0;
}

void chunk_put(ConvertedChunk* chunk, const char* bytes, size_t count)
{
    if (sizeof chunk->bytes - chunk->used < count)
        chunk_hand_on(chunk);
    memcpy(chunk->bytes + chunk->used, bytes, count);
    chunk->used += count;
}

namespace {

void put_replacement(Cp932Converter* converter, ConvertedChunk* out)
{
    chunk_put(out, converter->replacement, converter->replacementLength);
}

/* The lead byte of the last write and the first byte of this one: gives
 * whether that byte was used up with it. */
bool convert_pending_pair(Cp932Converter* converter, char next, ConvertedChunk* out)
{
    char pair[2] = {static_cast<char>(converter->pendingLead), next};
    converter->hasPending = false;
    size_t rest = cp932_convert_run(converter, pair, 2, out);
    if (rest == 2) {   /* a lead byte with a byte after it is always decided */
        put_replacement(converter, out);
        rest = 1;
    }
    /* The second byte still stands when the lead byte alone was replaced:
     * it is read again, as the start of what follows. */
    return rest == 0;
}

}  // namespace

void cp932_convert(Cp932Converter* converter, const char* bytes, size_t count, TextSink next)
{
    ConvertedChunk out;
    out.used = 0;
    out.next = next;
    if (converter->hasPending && count > 0 && convert_pending_pair(converter, bytes[0], &out)) {
        bytes++;
        count--;
    }
    size_t rest = cp932_convert_run(converter, bytes, count, &out);
    if (rest > 0) {
        /* Only a lone lead byte is ever left over. */
        converter->pendingLead = static_cast<unsigned char>(bytes[count - rest]);
        converter->hasPending = true;
        for (size_t i = 1; i < rest; i++)
            put_replacement(converter, &out);
    }
    chunk_hand_on(&out);
}

void cp932_convert_finish(Cp932Converter* converter, TextSink next)
{
    if (!converter->hasPending)
        return;
    converter->hasPending = false;
    sink_put(next, converter->replacement, converter->replacementLength);
}

namespace {

struct Into {
    char* at;
};

void put_into(void* context, const char* bytes, size_t count)
{
    Into* into = static_cast<Into*>(context);
    memcpy(into->at, bytes, count);
    into->at += count;
}

/* The converter of every text that cp932_to_utf8 is given: opened with
 * the first and kept for the run, since opening one costs far more than
 * converting a JSON string (a million of them in the nets of a large
 * log).  Each text is finished on its own, so none waits on the next. */
Cp932Converter text_converter;
bool text_converter_open;

}  // namespace

size_t cp932_to_utf8(const char* text, size_t length, char* out)
{
    if (converters_refused)
        return 0;
    if (!text_converter_open)
        text_converter_open = cp932_converter_open(&text_converter, "UTF-8");
    if (!text_converter_open)
        return 0;
    Into into{out};
    TextSink sink{put_into, &into};
    cp932_convert(&text_converter, text, length, sink);
    cp932_convert_finish(&text_converter, sink);
    return static_cast<size_t>(into.at - out);
}

bool charset_is_cp932(const char* charset)
{
    static const char* const NAMES[] = {"CP932",     "SHIFT_JIS", "SHIFT-JIS",    "SJIS",
                                        "WINDOWS-31J", "MS_KANJI", "CSWINDOWS31J", "CSSHIFTJIS"};
    for (const char* name : NAMES) {
        size_t i = 0;
        while (name[i] != '\0' && ascii_upper(charset[i]) == name[i])
            i++;
        if (name[i] == '\0' && charset[i] == '\0')
            return true;
    }
    return false;
}

const char* terminal_charset(const char* localeCharset)
{
    static const char* const ASCII_NAMES[] = {"ANSI_X3.4-1968", "ASCII", "US-ASCII", ""};
    for (const char* name : ASCII_NAMES) {
        if (strcmp(localeCharset, name) == 0)
            return "UTF-8";
    }
    return localeCharset;
}
